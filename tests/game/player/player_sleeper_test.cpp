#include <gtest/gtest.h>

#include "engine/scene/game_object.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/world/holes_manager.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

using Hub = Tolmek::Input;
using LocationType = PlayerSleeper::LocationType;
using ConstructionType = HolesManager::ConstructionType;

// Managers with the forest nest at a given level and durability, and a player object with a
// sleeper whose cheerfulness falls by 5 every 10 s of game time.
class PlayerSleeperTest : public SaveManagerTest {
  protected:
    void Launch(int forestNestLevel = 0, float forestNestDurability = 100.0f) {
        if (player) eng::Object::DestroyImmediate(player);
        BuildManagers();
        pm = Managers::player();
        HolesManager* holes = Managers::holes();
        holes->buildingsUpgradeState = {{ConstructionType::Forest_Bedroom_Nest, forestNestLevel, 2},
                                        {ConstructionType::House_Bedroom_Nest, -1, 2}};
        holes->Init();
        StartUp();
        holes->FindRepairableState(ConstructionType::Forest_Bedroom_Nest)->curDurable =
            forestNestDurability;
        player = eng::GameObject::Create("Player");
        sleeper = player->AddComponent<PlayerSleeper>();
        sleeper->cheerfulDecInterval = 10.0f;
        sleeper->cheerfulDecValue = -5.0f;
        player->SendMessage("Init");
        slept.Clear();
        slept += PlayerSleeper::Slept().Connect(
            [this](PlayerSleeper&, const PlayerSleeper::SleepArgs& a) {
                automatic.push_back(a.IsAutomatic);
            });
        automatic.clear();
    }
    void TearDown() override {
        slept.Clear();
        Hub::isSleepAction = false;
        SaveManagerTest::TearDown();
    }
    // Seconds of game time, frame by frame at 60 frames a second.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    PlayerManager* pm = nullptr;
    eng::GameObject* player = nullptr;
    PlayerSleeper* sleeper = nullptr;
    eng::ConnectionList slept;
    std::vector<bool> automatic;
};

// One loss per interval of game time, plus the frame in which the interval is found complete.
TEST_F(PlayerSleeperTest, CheerfulnessFallsOncePerIntervalOfGameTime) {
    Launch();
    Seconds(9.9f);
    EXPECT_FLOAT_EQ(sleeper->CurCheerful(), 100.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(sleeper->CurCheerful(), 95.0f);
    EXPECT_FLOAT_EQ(pm->CurCheerful(), 0.95f);
    Seconds(10.0f);
    EXPECT_FLOAT_EQ(sleeper->CurCheerful(), 90.0f);
    EXPECT_FALSE(Hub::isSleepAction);
}

// At 0 an automatic sleep is asked for; outside a hole it restores half the scale.
TEST_F(PlayerSleeperTest, ExhaustionAsksForASleepThatCarriesItsCause) {
    Launch();
    pm->SetCheerful(0.03f);
    Seconds(10.5f);
    EXPECT_FLOAT_EQ(sleeper->CurCheerful(), 0.0f);
    EXPECT_TRUE(Hub::isSleepAction);
    ASSERT_TRUE(sleeper->TrySleep());
    EXPECT_FLOAT_EQ(sleeper->CurCheerful(), 50.0f);
    Hub::isSleepAction = false;
    ASSERT_TRUE(sleeper->TrySleep());
    EXPECT_EQ(automatic, (std::vector<bool>{true, false}));
}

// The share a sleep restores depends on where it happens and on the side's bedroom nest.
TEST_F(PlayerSleeperTest, ASleepRestoresByPlace) {
    struct Case {
        LocationType location;
        int nestLevel;
        float durability;
        float before, after;
        const char* place;
    };
    const Case cases[] = {
        {LocationType::Forest, 0, 100, 0, 50, "OutsideHole"},
        {LocationType::ForestHole_Bedroom, 0, 0, 0, 70, "BrokenNest"},
        {LocationType::ForestHole_Bedroom, 0, 100, 0, 100, "Nest"},
        {LocationType::ForestHole_Storage, 0, 25, 0, 100, "Nest"},
        {LocationType::ForestHole_Bedroom, -1, 100, 10, 80, "BrokenNest"},
        {LocationType::ForestHole_Lobby, 1, 50, 60, 100, "Nest"},
        {LocationType::House_Bedroom, 0, 100, 0, 70, "BrokenNest"},  // the house nest is not built
        {LocationType::House, 0, 100, 20, 70, "OutsideHole"},
    };
    for (const Case& c : cases) {
        Launch(c.nestLevel, c.durability);
        Frames(1);
        pm->SetCurLocation(c.location);
        sleeper->SetCurCheerful(c.before);
        ASSERT_TRUE(sleeper->TrySleep());
        EXPECT_FLOAT_EQ(sleeper->CurCheerful(), c.after) << c.place;
        const eng::Json last = StateDump::Collect()["sleeper"]["lastSleep"];
        EXPECT_EQ(last["place"], c.place);
        EXPECT_EQ(last["automatic"], false);
    }
}

// A dead player does not sleep; a pending automatic sleep waits for later. (Combat is held
// against the player's aggressor in its own test.)
TEST_F(PlayerSleeperTest, NoSleepWhileDead) {
    Launch();
    const float health = pm->curHealthPercent;
    pm->curHealthPercent = 0.0f;
    sleeper->SetCurCheerful(0.0f);
    Hub::isSleepAction = true;
    EXPECT_FALSE(sleeper->TrySleep());
    EXPECT_TRUE(Hub::isSleepAction);
    EXPECT_FLOAT_EQ(sleeper->CurCheerful(), 0.0f);
    EXPECT_TRUE(automatic.empty());
    pm->curHealthPercent = health;
    EXPECT_TRUE(sleeper->TrySleep());
    EXPECT_EQ(automatic, (std::vector<bool>{true}));
}

// A respawn lifts cheerfulness below half to half and drops a pending sleep.
TEST_F(PlayerSleeperTest, ARespawnRestoresHalfAndClearsThePendingSleep) {
    const float cases[][2] = {{20, 50}, {0, 50}, {50, 50}, {80, 80}};
    for (const auto& c : cases) {
        Launch();
        sleeper->SetCurCheerful(c[0]);
        Hub::isSleepAction = true;
        sleeper->OnRespawn();
        EXPECT_FLOAT_EQ(sleeper->CurCheerful(), c[1]);
        EXPECT_FALSE(Hub::isSleepAction);
    }
}

}  // namespace
}  // namespace save_testing
