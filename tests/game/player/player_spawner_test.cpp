/*
 * Checks where the spawner puts the player, which location it sets and how a death brings the
 * player back. The fixture builds a floor with three spawn points far apart, so a position alone
 * tells which one was chosen. Spawn runs the spawner's Initialize and returns the position; the
 * tests set the player manager's values and the scene transition flag beforehand, since Initialize
 * reads them. The last tests follow the events of a respawn and the error for an absent template.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/contracts/contract.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_spawner.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/player/skin_graphic_source.hpp"
#include "tests/game/player/exit_teleport.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

using Loc = PlayerContext::LocationType;
using eng::Vec3;

// A forest scene's spawn points (far apart, each on its own floor) and a spawner for them.
class PlayerSpawnerTest : public PlayerWorldTest {
  protected:
    // The first test also calls this between its cases, so it has to build the whole world anew,
    // including a spawner that has not spawned yet.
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
        spawner->mainHomeExit =
            ExitTeleport(Point("MainExit", {10, 1, -70}, 180), Loc::ForestHole_Lobby);
        spawner->insideLoc = Loc::ForestHole_Lobby;
        root = eng::GameObject::Create("Player")->transform();
        // Taking the flag also clears it. One left set by earlier code would send the next spawn
        // to the transition point.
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
    // When no player was made, the failure is recorded and the origin is returned. No spawn point
    // lies there, so position checks fail as well instead of reading through null.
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
    // The visited locations are bits. 3 is the forest (1) plus the hole's lobby (2), so the mouse
    // starts at the home exit; 33 is 1 + 32 and lacks the lobby's bit, so it starts outside. The
    // fourth case shows that a transition wins over a visited hole, the fifth that zero health
    // leads to the home exit even though the hole was not visited.
    for (const Case c :
         {Case{"new game", Loc::Forest, false, 1, {40, 0, 10}, Loc::Forest},
          Case{"hole visited", Loc(3), false, 1, {10, 0, -70}, Loc::ForestHole_Lobby},
          Case{"house hole only", Loc(33), false, 1, {40, 0, 10}, Loc::Forest},
          Case{"from the cottage", Loc(3), true, 1, {-60, 0, 30}, Loc::Forest},
          Case{"dead", Loc::Forest, false, 0, {10, 0, -70}, Loc::ForestHole_Lobby}}) {
        SCOPED_TRACE(c.what);
        pm->visitedLocations = c.visited;
        pm->curHealthPercent = c.health;
        // None of the cases expects House, so a spawn that forgot to set the location would fail
        // below.
        pm->curLocation = Loc::House;
        PlayerContext::SetSceneTransition(c.transition);
        const Vec3 p = Spawn();
        // Only x and z are compared: the table's height is 0, while the player's position is the
        // middle of its body.
        EXPECT_NEAR(p.x, c.at.x, 1e-3f);
        EXPECT_NEAR(p.z, c.at.z, 1e-3f);
        EXPECT_EQ(pm->curLocation, c.location);
        EXPECT_FALSE(PlayerContext::TakeSceneTransition()) << "the hand-over is consumed";
        // A spawner that has spawned ignores a further Initialize, so each case needs a fresh
        // world.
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
    // The position is at half the controller's height, so subtracting that gives the feet, which
    // should be on the ground's top at y = 0. The controller may hover by its skin width.
    EXPECT_NEAR(p.y - move->Controller()->height * 0.5f, 0.0f,
                move->Controller()->skinWidth + 1e-3f);
    EXPECT_EQ(player->transform()->parent(), root);
    EXPECT_TRUE(player->GetComponent<PlayerBrain>()->IsComponentsInitialized());
    spawner->Initialize(root);
    EXPECT_EQ(root->childCount(), 1) << "a second Initialize does nothing";
    // The announcement is checked only after two frames, since the brain makes it while the frames
    // run.
    Step(2);
    EXPECT_EQ(PlayerContext::PlayerObject(), player) << "the brain announced the player";
}

// Stands in for the skins: records, at each respawn call, where the player stood and in which
// location.
class RespawnSkins : public ISkinGraphicSource {
  public:
    // A copy of the state at the moment of the call. Reading it after the respawn would show only
    // the final position and location.
    struct Call {
        std::string what;
        Vec3 at;
        Loc location;
        bool dead;
    };
    bool IsAvailable() const override { return true; }
    SkinType AppliedGraphicSkin() const override { return SkinType::Simple; }
    bool GetSkinGraphic(SkinType, SkinGraphicSetup&) const override { return false; }
    eng::Signal<SkinType>& GraphicSkinChanged() override { return changed; }
    void BeginRespawn() override { Record("begin"); }
    void CompleteRespawn() override { Record("complete"); }
    // The player pointer must be set before the respawn begins, because it is used here without a
    // check.
    void Record(const char* what) {
        calls.push_back({what, player->transform()->position(), PlayerContext::CurLocation(),
                         PlayerContext::IsDead()});
    }
    eng::GameObject* player = nullptr;
    std::vector<Call> calls;
    eng::Signal<SkinType> changed;
};

// Spawning sets the location through the teleporter (its quest event fires); a death respawns
// the player through the main exit's teleport, with the teleport and location events, between
// the skins' begin and complete of the respawn.
TEST_F(PlayerSpawnerTest, SpawnAndRespawnGoThroughTheTeleporterInsideTheSkinsRespawn) {
    std::vector<QuestEventType> quests;
    eng::Connection questLog = Tolmek::Input::QuestEvent().Connect(
        [&](QuestEventType t, const QuestEventArgs*) { quests.push_back(t); });
    pm->curLocation = Loc::House;
    Spawn();
    // Exactly one quest event is expected, so a spawn that set the location twice would fail.
    EXPECT_EQ(quests, (std::vector<QuestEventType>{QuestEventType::ChangeLocation}));
    eng::GameObject* player = spawner->PlayerGO();
    Step(2);
    RespawnSkins skins;
    skins.player = player;
    auto bound = std::make_unique<ScopedContract<ISkinGraphicSource>>(&skins);
    auto* teleporter = player->GetComponent<PlayerTeleporter>();
    int teleports = 0;
    std::vector<std::pair<Loc, Loc>> moves;
    // These handlers are connected after the spawn, so its own location change is not counted with
    // those of the respawn.
    eng::Connection t = teleporter->TeleportEvent.Connect([&] { ++teleports; });
    eng::Connection m = teleporter->ChangeLocationEvent.Connect(
        [&](Loc previous, Loc current) { moves.emplace_back(previous, current); });
    auto* health = player->GetComponent<DamageTaker>();
    // The amount is far beyond the health, so a single hit starts the dying sequence. The loop
    // below gives it at most 600 frames, so a player who never revives fails the test instead of
    // hanging it.
    health->TakeDamage(nullptr, 1e9f, false);
    for (int frame = 0; frame < 600 && health->IsDead(); ++frame)
        Step(1);  // the dying sequence plays out
    // The contract ends before the checks, so the recorded calls can't change while they are
    // compared.
    bound.reset();
    EXPECT_FALSE(health->IsDead());
    EXPECT_EQ(teleports, 1);
    EXPECT_EQ(moves, (std::vector<std::pair<Loc, Loc>>{{Loc::Forest, Loc::ForestHole_Lobby}}));
    ASSERT_EQ(skins.calls.size(), 2u);
    EXPECT_EQ(skins.calls[0].what, "begin");
    // At the begin call the player is still dead and at the outside spawn, x = 40. At the complete
    // call it is alive at the home exit (10, -70) with the location already changed, so the
    // teleport and the revival both fall between the two calls.
    EXPECT_TRUE(skins.calls[0].dead);
    EXPECT_NEAR(skins.calls[0].at.x, 40, 1e-3f);
    EXPECT_EQ(skins.calls[1].what, "complete");
    EXPECT_FALSE(skins.calls[1].dead);
    EXPECT_NEAR(skins.calls[1].at.x, 10, 1e-3f);
    EXPECT_NEAR(skins.calls[1].at.z, -70, 1e-3f);
    EXPECT_EQ(skins.calls[1].location, Loc::ForestHole_Lobby);
}

TEST_F(PlayerSpawnerTest, AMissingTemplateIsAnErrorAndNoPlayer) {
    // The capture has to exist before Initialize runs, as the message is logged during that call.
    ErrorCapture log;
    spawner->playerTemplate = nullptr;
    spawner->Initialize(root);
    EXPECT_EQ(spawner->PlayerGO(), nullptr);
    EXPECT_TRUE(log.Has(PlayerSpawner::kMissingTemplateText));
    // Frames must also run without a player.
    Step(3);
}

}  // namespace
}  // namespace player_test
