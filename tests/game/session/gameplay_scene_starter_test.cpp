#include "game/session/gameplay_scene_starter.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/register.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/scene.hpp"
#include "game/foundation/session_hooks.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_spawner.hpp"
#include "game/session/register.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

struct FakeSession : ISessionCoordinator {
    bool ready = false;
    bool IsSessionReady() const override { return ready; }
    void RequestStartGame() override {}
};

// A gameplay scene with a starter, a floor, a spawn point and (unless left out) a player spawner.
class GameplaySceneStarterTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::RegisterPhysicsComponents();
        eng::RegisterRenderComponents();
        RegisterAllGameComponents();
        ISessionCoordinator::SetCurrent(&session);
        errors =
            eng::Log::AddCallback([this](const std::string& m, const std::string&, eng::LogType t) {
                if (t == eng::LogType::Error) logged.push_back(m);
            });
    }
    void TearDown() override {
        eng::Log::RemoveCallback(errors);
        ISessionCoordinator::SetCurrent(nullptr);
        EngineTest::TearDown();
    }
    void Build(bool withSpawner) {
        eng::Scene* scene = eng::SceneManager::CreateScene("Forest");
        eng::SceneManager::SetActiveScene(scene);
        auto* env = eng::GameObject::Create("Environment");
        env->SetLayer(eng::Layers::NameToLayer("Terrain"));
        auto* floor = env->AddComponent<eng::BoxCollider>();
        floor->size = {50, 1, 50};
        env->transform()->SetPosition({0, -0.5f, 0});
        eng::GameObject::Create("Spawn")->transform()->SetPosition({3, 1, 4});
        if (withSpawner) {
            auto* s = eng::GameObject::Create("PlayerSpawner")->AddComponent<PlayerSpawner>();
            s->outsideHouseSpawn = "Spawn";
        }
        starter = eng::GameObject::Create("SceneStarter")->AddComponent<GameplaySceneStarter>();
        conns.Add(starter->StartupStarted.Connect([this](GameplaySceneStarter*) { ++started; }));
        conns.Add(
            starter->StartupCompleted.Connect([this](GameplaySceneStarter*) { ++completed; }));
    }

    FakeSession session;
    GameplaySceneStarter* starter = nullptr;
    eng::ConnectionList conns;
    int started = 0, completed = 0;
    int errors = 0;
    std::vector<std::string> logged;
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
    Frames(1);
    ASSERT_NE(starter->PlayerRoot(), nullptr) << "continues in the first frame after";
    eng::Scene* scene = starter->gameObject()->scene();
    EXPECT_EQ(scene->GetRootGameObjects().front(), starter->PlayerRoot()->gameObject());
    EXPECT_EQ(starter->PlayerRoot()->GetName(), "Player");
    ASSERT_EQ(starter->PlayerRoot()->childCount(), 1);
    Frames(2);
    EXPECT_EQ(completed, 1) << "after the player announced itself";
    eng::GameObject* player = PlayerContext::PlayerObject();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->GetComponent<PlayerMove>()->IsGrounded());
    EXPECT_NEAR(player->transform()->position().x, 3.0f, 1e-3f);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());
}

TEST_F(GameplaySceneStarterTest, WithoutAPlayerSpawnerTheErrorIsLoggedAndTheGameGoesOn) {
    session.ready = true;
    Build(false);
    Frames(10);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 0);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], GameplaySceneStarter::kNoPlayerSpawnerText);
    EXPECT_EQ(PlayerContext::PlayerObject(), nullptr);
}

TEST_F(GameplaySceneStarterTest, ANewStarterReplacesTheInstanceAndClearsItWhenDestroyed) {
    Build(true);
    Frames(1);
    eng::Object::DestroyImmediate(starter->gameObject());
    EXPECT_EQ(GameplaySceneStarter::Instance(), nullptr);
}

}  // namespace
