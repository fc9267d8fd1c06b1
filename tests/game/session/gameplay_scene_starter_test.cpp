/*
 * Checks when the gameplay scene starter creates the player and starts the rest of the scene.
 * Build() makes a scene with a floor, a spawn point, an optional player spawner and the starter,
 * and counts the starter's two events. The starter announces its start at once, waits until the
 * bound session reports ready, creates the player, and completes after the player has announced
 * itself. Tests steer this by setting session.ready either before or after the first frames.
 */
#include "game/session/gameplay_scene_starter.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/scene.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/session_contracts.hpp"
#include "game/creatures/ai_spawner.hpp"
#include "game/creatures/corpse_spawner.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_spawner.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace {

// Readiness is a plain flag that a test can flip between frames, so no managers or sign-in are
// needed.
struct FakeSession : ISessionCoordinator {
    bool ready = false;
    bool IsSessionReady() const override { return ready; }
    void RequestStartGame() override {}
};

// A gameplay scene with a starter, a floor, a spawn point and (unless left out) a player spawner.
class GameplaySceneStarterTest : public player_test::PlayerWorldTest {
  protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        // Binds the fake session as the ISessionCoordinator contract for the length of one test,
        // before any starter exists to look for it.
        bound = std::make_unique<ScopedContract<ISessionCoordinator>>(&session);
    }
    void TearDown() override {
        // Unbound before the world is torn down, while the session member it points to still
        // exists.
        bound.reset();
        PlayerWorldTest::TearDown();
    }
    void Build(bool withSpawner) {
        eng::Scene* scene = eng::SceneManager::CreateScene("Forest");
        eng::SceneManager::SetActiveScene(scene);
        Floor();
        eng::Transform* spawn = eng::GameObject::Create("Spawn")->transform();
        spawn->SetPosition({3, 1, 4});
        if (withSpawner) {
            auto* s = eng::GameObject::Create("PlayerSpawner")->AddComponent<PlayerSpawner>();
            std::string error;
            s->playerTemplate = eng::Prefab::Load("prefabs/player.json", error);
            s->outsideHouseSpawn = spawn;
        }
        starter = eng::GameObject::Create("SceneStarter")->AddComponent<GameplaySceneStarter>();
        // Connected before any frame has run, so the event raised at the start of start-up is
        // counted too.
        conns.Add(starter->StartupStarted.Connect([this](GameplaySceneStarter*) { ++started; }));
        conns.Add(
            starter->StartupCompleted.Connect([this](GameplaySceneStarter*) { ++completed; }));
    }

    FakeSession session;
    std::unique_ptr<ScopedContract<ISessionCoordinator>> bound;
    GameplaySceneStarter* starter = nullptr;
    eng::ConnectionList conns;
    int started = 0, completed = 0;
    player_test::ErrorCapture log;
};

TEST_F(GameplaySceneStarterTest, WaitsForTheSessionThenMakesThePlayerUnderTheFirstRoot) {
    Build(true);
    Frames(5);
    EXPECT_EQ(GameplaySceneStarter::Instance(), starter);
    EXPECT_TRUE(starter->IsStartupRun());
    EXPECT_EQ(started, 1) << "raised even while the session is not ready";
    EXPECT_EQ(starter->PlayerRoot(), nullptr);
    EXPECT_EQ(completed, 0);

    session.ready = true;
    // A single frame is enough for the player's root to appear, but completion comes later, since
    // the player still has to announce itself.
    Frames(1);
    ASSERT_NE(starter->PlayerRoot(), nullptr) << "continues in the first frame after";
    eng::Scene* scene = starter->gameObject()->scene();
    // The root is placed ahead of the objects that Build() created earlier, not appended after
    // them.
    EXPECT_EQ(scene->GetRootGameObjects().front(), starter->PlayerRoot()->gameObject());
    EXPECT_EQ(starter->PlayerRoot()->GetName(), "Player");
    ASSERT_EQ(starter->PlayerRoot()->childCount(), 1);
    Frames(2);
    EXPECT_EQ(completed, 1) << "after the player announced itself";
    eng::GameObject* player = PlayerContext::PlayerObject();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->GetComponent<PlayerMove>()->IsGrounded());
    // Matches the x of the spawn point (3, 1, 4), which shows that the player was placed there and
    // not at the origin.
    EXPECT_NEAR(player->transform()->position().x, 3.0f, 1e-3f);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(log.errors.empty()) << (log.errors.empty() ? "" : log.errors.front());
}

// The creature and corpse spawners never start on their own, not even while a player object is
// known: the starter initialises them once its own player has announced itself.
TEST_F(GameplaySceneStarterTest, TheCreatureAndCorpseSpawnersWaitForTheStarter) {
    PlayerManager* pm = RegisterPlayerManager();
    // A known player object that the starter did not create. If the spawners went by its presence
    // alone, they would start during the five frames below.
    pm->playerGO = eng::GameObject::Create("EarlierMouse");
    Build(true);
    auto* creatures = eng::GameObject::Create("Creatures")->AddComponent<AISpawner>();
    auto* corpses = eng::GameObject::Create("Corpses")->AddComponent<CorpseSpawner>();
    bool startedAtCompletion = false;
    conns.Add(starter->StartupCompleted.Connect([&](GameplaySceneStarter*) {
        // Sampled inside the handler, because a check after the frames could not tell whether the
        // spawners were initialised before completion was announced or later.
        startedAtCompletion = creatures->IsInitialized() && corpses->IsInitialized();
    }));
    Frames(5);
    EXPECT_FALSE(creatures->IsInitialized());
    EXPECT_FALSE(corpses->IsInitialized());
    // Taken away before the session becomes ready, so that only the starter's own player can lead
    // to completion.
    pm->playerGO = nullptr;
    session.ready = true;
    Frames(3);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(startedAtCompletion);
}

TEST_F(GameplaySceneStarterTest, WithoutAPlayerSpawnerTheErrorIsLoggedAndTheGameGoesOn) {
    // Ready from the beginning, so the missing spawner is the one thing that keeps start-up from
    // completing.
    session.ready = true;
    Build(false);
    Frames(10);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 0);
    // Ten frames give exactly one error, so the search is not repeated and logged in each frame.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], GameplaySceneStarter::kNoPlayerSpawnerText);
    EXPECT_EQ(PlayerContext::PlayerObject(), nullptr);
}

TEST_F(GameplaySceneStarterTest, ANewStarterReplacesTheInstanceAndClearsItWhenDestroyed) {
    Build(true);
    Frames(1);
    // Destroyed at once, without waiting for a frame; Instance() must then be null and not point
    // to the dead starter.
    eng::Object::DestroyImmediate(starter->gameObject());
    EXPECT_EQ(GameplaySceneStarter::Instance(), nullptr);
}

}  // namespace
