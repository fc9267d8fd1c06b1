/*
 * Checks when a season switch becomes armed and when it is carried out. Launch puts a save
 * document in place and starts the managers from it; frames then let the season manager compare
 * its clock with the season's length, and a sleep reported to the changer turns an armed season.
 * The scene reload goes through a static hook, which the tests replace with a counter.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/player/player_manager.hpp"
#include "game/world/season_changer.hpp"
#include "game/world/season_manager.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

using modules::LocationType;
using modules::SeasonType;

// A launch from a saved document with the given season record, level and location; the changer
// sits beside the season manager and scene reloads are counted instead of loaded.
class SeasonTest : public SaveManagerTest {
  protected:
    void TearDown() override {
        // The hook is static and its lambda captures this fixture, so it has to be emptied before
        // the fixture goes away, or a later reload would call into a dead object.
        SeasonChanger::SetReloadGameScene({});
        SaveManagerTest::TearDown();
    }
    // The document is written before the managers are built so that they load it. The counters are
    // zeroed and the hooks attached only after StartUp, so nothing that happens during the launch
    // is counted.
    void Launch(modules::SeasonManagerSaveData saved, int level, LocationType location) {
        modules::GameSaveData data;
        data.seasonManager = saved;
        data.playerManager.levelingData = {level, 0, 100};
        data.playerManager.curLocation = location;
        Write(MainJson(), SaveJsonSerializer::Serialize(data.BuildSaveRoot()));
        BuildManagers();
        season = Managers::season();
        changer = season->gameObject()->AddComponent<SeasonChanger>();
        season->Init();
        StartUp();
        reloads = 0;
        events = 0;
        SeasonChanger::SetReloadGameScene([this] { ++reloads; });
        connection = season->ChangeSeasonEvent.Connect([this] { ++events; });
    }

    SeasonManager* season = nullptr;
    SeasonChanger* changer = nullptr;
    int reloads = 0;
    int events = 0;
    eng::Connection connection;
};

// The saved clock against the season's length: novice levels 1..10 have the long summer.
TEST_F(SeasonTest, TheSwitchArmsWhenTheSavedClockReachesTheSeasonsLength) {
    struct Case {
        SeasonType season;
        float clock;
        int level;
        bool armed;
        float clockAfter;
    };
    // At clock 1000 summer goes on for level 5 but is over for levels 11 and 0, which lie outside
    // the novice range; level 10 is still inside it and arms at 1200. Winter is tried one step
    // either side of its limit, 899 and 900. Arming sets the clock back to 0.
    for (const Case c :
         {Case{SeasonType::Summer, 1000, 5, false, 1000},
          Case{SeasonType::Summer, 1000, 11, true, 0}, Case{SeasonType::Summer, 1000, 0, true, 0},
          Case{SeasonType::Summer, 1200, 10, true, 0}, Case{SeasonType::Winter, 899, 3, false, 899},
          Case{SeasonType::Winter, 900, 3, true, 0}}) {
        Launch({c.season, c.clock, false}, std::max(c.level, 1), LocationType::Forest);
        Managers::player()->levelingData.curLevel = c.level;  // a load lifts level 0 to 1
        Frames(1);
        EXPECT_EQ(season->isTimeChangeSeason, c.armed) << c.clock << " at level " << c.level;
        EXPECT_EQ(season->curSeasonCoolodwn, c.clockAfter) << c.clock << " at level " << c.level;
        Frames(60);  // nothing advances the clock
        EXPECT_EQ(season->curSeasonCoolodwn, c.clockAfter);
    }
}

// The launch starts with the switch already armed, so no frames are needed. The sleep in the lobby
// must leave it armed, because the second sleep, in the bedroom, relies on it.
TEST_F(SeasonTest, AnArmedSwitchTurnsTheSeasonOnlyOnASleepInABedroom) {
    Launch({SeasonType::Summer, 0, true}, 4, LocationType::ForestHole_Lobby);
    changer->OnSlept();
    EXPECT_EQ(season->CurSeason(), SeasonType::Summer);
    EXPECT_EQ(reloads, 0);

    Managers::player()->SetCurLocation(LocationType::ForestHole_Bedroom);
    changer->OnSlept();
    EXPECT_EQ(season->CurSeason(), SeasonType::Winter);
    EXPECT_EQ(season->CurForestScene(), season->winterForestScene);
    EXPECT_FALSE(season->isTimeChangeSeason);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(events, 1);
    changer->OnSlept();  // disarmed
    EXPECT_EQ(reloads, 1);
}

// Nothing is saved beforehand, so the managers start from their defaults. The player is put in a
// bedroom, where an armed switch would turn, so an unchanged season means that ten frames did not
// arm it.
TEST_F(SeasonTest, ANewGameNeverTurns) {
    BuildManagers();
    season = Managers::season();
    changer = season->gameObject()->AddComponent<SeasonChanger>();
    season->Init();
    StartUp();
    SeasonChanger::SetReloadGameScene([this] { ++reloads; });
    Managers::player()->SetCurLocation(LocationType::House_Bedroom);
    Frames(10);
    changer->OnSlept();
    EXPECT_EQ(season->CurSeason(), SeasonType::Summer);
    EXPECT_EQ(reloads, 0);
}

}  // namespace
}  // namespace save_testing
