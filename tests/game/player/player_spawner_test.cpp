#include "game/player/player_spawner.hpp"
#include "game/player/player_brain.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

using Loc = PlayerContext::LocationType;
using eng::Vec3;

// A forest scene's spawn points (far apart, each on its own floor) and a spawner for them.
class PlayerSpawnerTest : public PlayerWorldTest {
  protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        pm = RegisterPlayerManager();
        Box("Ground", {0, -0.5f, 0}, {400, 1, 400}, "Terrain");
        spawner = eng::GameObject::Create("PlayerSpawner")->AddComponent<PlayerSpawner>();
        std::string error;
        spawner->playerTemplate = eng::Prefab::Load("prefabs/player.json", error);
        spawner->outsideHouseSpawn = Point("Outside", {40, 1, 10}, 0);
        spawner->outsideLoc = Loc::Forest;
        spawner->transitionSpawn = Point("Transition", {-60, 1, 30}, -90);
        spawner->transitionLoc = Loc::Forest;
        spawner->mainHomeExit = Point("MainExit", {10, 1, -70}, 180);
        spawner->mainHomeExitLocation = Loc::ForestHole_Lobby;
        spawner->insideLoc = Loc::ForestHole_Lobby;
        root = eng::GameObject::Create("Player")->transform();
        PlayerContext::TakeSceneTransition();
    }
    void TearDown() override {
        PlayerContext::TakeSceneTransition();
        PlayerWorldTest::TearDown();
    }
    static eng::Transform* Point(const char* name, Vec3 p, float yaw) {
        eng::Transform* t = eng::GameObject::Create(name)->transform();
        t->SetPositionAndRotation(p, eng::Quat::Euler(0, yaw, 0));
        return t;
    }
    Vec3 Spawn() {
        spawner->Initialize(root);
        eng::GameObject* player = spawner->PlayerGO();
        EXPECT_NE(player, nullptr);
        return player ? player->transform()->position() : Vec3{};
    }

    PlayerManager* pm = nullptr;
    PlayerSpawner* spawner = nullptr;
    eng::Transform* root = nullptr;
};

TEST_F(PlayerSpawnerTest, TheSpawnPointFollowsTheVisitsTheTransitionAndDeath) {
    struct Case {
        const char* what;
        Loc visited;
        bool transition;
        float health;
        Vec3 at;
        Loc location;
    };
    for (const Case c :
         {Case{"new game", Loc::Forest, false, 1, {40, 0, 10}, Loc::Forest},
          Case{"hole visited", Loc(3), false, 1, {10, 0, -70}, Loc::ForestHole_Lobby},
          Case{"house hole only", Loc(33), false, 1, {40, 0, 10}, Loc::Forest},
          Case{"from the cottage", Loc(3), true, 1, {-60, 0, 30}, Loc::Forest},
          Case{"dead", Loc::Forest, false, 0, {10, 0, -70}, Loc::ForestHole_Lobby}}) {
        SCOPED_TRACE(c.what);
        pm->visitedLocations = c.visited;
        pm->curHealthPercent = c.health;
        pm->curLocation = Loc::House;
        PlayerContext::SetSceneTransition(c.transition);
        const Vec3 p = Spawn();
        EXPECT_NEAR(p.x, c.at.x, 1e-3f);
        EXPECT_NEAR(p.z, c.at.z, 1e-3f);
        EXPECT_EQ(pm->curLocation, c.location);
        EXPECT_FALSE(PlayerContext::TakeSceneTransition()) << "the hand-over is consumed";
        eng::FrameLoop::Reset();
        SetUp();
    }
}

TEST_F(PlayerSpawnerTest, ThePlayerStandsOnTheGroundFacingThePointAndIsInitialisedOnce) {
    const Vec3 p = Spawn();
    eng::GameObject* player = spawner->PlayerGO();
    auto* move = player->GetComponent<PlayerMove>();
    EXPECT_TRUE(move->IsInited());
    EXPECT_TRUE(move->IsGrounded());
    EXPECT_NEAR(p.y - move->Controller()->height * 0.5f, 0.0f,
                move->Controller()->skinWidth + 1e-3f);
    EXPECT_EQ(player->transform()->parent(), root);
    EXPECT_TRUE(player->GetComponent<PlayerBrain>()->IsComponentsInitialized());
    spawner->Initialize(root);
    EXPECT_EQ(root->childCount(), 1) << "a second Initialize does nothing";
    Step(2);
    EXPECT_EQ(PlayerContext::PlayerObject(), player) << "the brain announced the player";
}

TEST_F(PlayerSpawnerTest, AMissingTemplateIsAnErrorAndNoPlayer) {
    ErrorCapture log;
    spawner->playerTemplate = nullptr;
    spawner->Initialize(root);
    EXPECT_EQ(spawner->PlayerGO(), nullptr);
    EXPECT_TRUE(log.Has(PlayerSpawner::kMissingTemplateText));
    Step(3);
}

}  // namespace
}  // namespace player_test
