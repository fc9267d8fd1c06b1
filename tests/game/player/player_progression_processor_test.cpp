/*
 * Checks how experience turns into levels, events and saves, through the real managers. Each table
 * row sets the player's record and the multipliers, applies one gain while recording the events,
 * and compares the record, the log and the save file. A save requested by a level-up is written at
 * the end of the frame, so the file is looked for both before and after a frame runs. The
 * remaining tests cover the level callback, records without data or cost, and the lookup in the
 * cost table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/progression/quest_manager.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

using eng::LogCapture;
using eng::LogType;

// The player's leveling through the real save manager after a new game's start-up, so that a
// requested save shows as a written main file at the end of the frame.
class ProgressionTest : public SaveManagerTest {
  protected:
    void SetUp() override {
        SaveManagerTest::SetUp();
        BuildManagers();
        player = Managers::player();
        // A row is the cost, the first level and the last level it covers: level 1 costs 100,
        // level 2 costs 150, and levels 3 to 100 cost 200. Levels from 101 on have no row.
        player->levelRanges = {{100, 1, 1}, {150, 2, 2}, {200, 3, 100}};
        player->Init();
        StartUp();
        // Gives a save requested during start-up its frame. The file is then removed, so one found
        // later comes from the gain under test.
        Frames(1);
        std::filesystem::remove(MainJson());
    }

    // Every level step, achievement and gain, in the order raised.
    std::vector<std::string> Record() {
        // The handlers write into this local list, so the connections held in a, b and c must not
        // outlive the call.
        std::vector<std::string> events;
        auto a = player->LeveledUp.Connect([&](PlayerManager&, const LevelChangedArgs& e) {
            events.push_back("level " + std::to_string(e.PrevLevel) + "->" +
                             std::to_string(e.CurLevel));
        });
        auto b = Tolmek::Input::AchievementEvent().Connect(
            [&](AchievementType t, const AchievementEventArgs*) {
                // Achievements of other types may be raised on the same event and are left out of
                // the record.
                if (t == AchievementType::Level) events.push_back("achievement");
            });
        auto c = player->XpGained.Connect([&](PlayerManager&, const XpGainedEventArgs& e) {
            events.push_back("xp " + std::to_string(static_cast<int>(e.XpAmount)));
        });
        // The return value goes to a member because Record itself returns the events. The empty
        // second argument means that no level callback is passed.
        gained = PlayerProgressionProcessor::ApplyExpGain(amount, {}, source);
        return events;
    }

    PlayerManager* player = nullptr;
    float amount = 0;
    ExperienceSource source = ExperienceSource::General;
    float gained = 0;
};

// Inputs come first, then the expected results. added is the amount after scaling and rounding,
// and a null error means that nothing may be logged as an error.
struct GainCase {
    const char* name;
    LevelingData start;
    float amount;
    ExperienceSource source;
    float experienceMultiplier;
    float questMultiplier;
    bool saveOnLevelUp;
    float added;
    LevelingData end;
    std::vector<std::string> events;
    bool saved;
    const char* error;
};

TEST_F(ProgressionTest, GainsScaleRoundAndLevelUpAsTheTableSays) {
    using S = ExperienceSource;
    const std::string lvl1 = "level 1->2", lvl2 = "level 2->3", lvl3 = "level 3->4",
                      ach = "achievement";
    // Reaching the cost exactly is enough for a level. 460 pays 100, 150 and 200 and leaves 10 at
    // level 4. Quest gains are scaled first and then rounded up to a multiple of ten: 25 * 1.5 =
    // 37.5 gives 40, and 12 * 3 = 36 gives 40, where rounding first would give 60. Other sources
    // are not rounded, and a negative gain counts by its size. From level 120, 190 + 20 passes the
    // cost of 200 and leaves 10; level 121 has no row, so an error is logged and the cost stays
    // 200.
    const GainCase cases[] = {
        {"exact reach",
         {1, 0, 100},
         100,
         S::General,
         1,
         1,
         true,
         100,
         {2, 0, 150},
         {lvl1, ach, "xp 100"},
         true,
         nullptr},
        {"three levels at once",
         {1, 0, 100},
         460,
         S::General,
         1,
         1,
         true,
         460,
         {4, 10, 200},
         {lvl1, ach, lvl2, ach, lvl3, ach, "xp 460"},
         true,
         nullptr},
        {"quest 101 rounds up",
         {3, 0, 200},
         101,
         S::Quest,
         1,
         1,
         true,
         110,
         {3, 110, 200},
         {"xp 110"},
         false,
         nullptr},
        {"other 101 stays",
         {3, 0, 200},
         101,
         S::General,
         1,
         1,
         true,
         101,
         {3, 101, 200},
         {"xp 101"},
         false,
         nullptr},
        {"quest 25 x 2",
         {3, 0, 200},
         25,
         S::Quest,
         2,
         1,
         true,
         50,
         {3, 50, 200},
         {"xp 50"},
         false,
         nullptr},
        {"quest 25 x 1.5",
         {3, 0, 200},
         25,
         S::Quest,
         1.5f,
         1,
         true,
         40,
         {3, 40, 200},
         {"xp 40"},
         false,
         nullptr},
        {"quest multiplier first",
         {3, 0, 200},
         12,
         S::Quest,
         1,
         3,
         true,
         40,
         {3, 40, 200},
         {"xp 40"},
         false,
         nullptr},
        {"quest multiplier not on others",
         {3, 0, 200},
         12,
         S::Cheat,
         1,
         3,
         true,
         12,
         {3, 12, 200},
         {"xp 12"},
         false,
         nullptr},
        {"negative gain",
         {3, 0, 200},
         -30,
         S::General,
         1,
         1,
         true,
         30,
         {3, 30, 200},
         {"xp 30"},
         false,
         nullptr},
        {"no save when off",
         {1, 50, 100},
         60,
         S::General,
         1,
         1,
         false,
         60,
         {2, 10, 150},
         {lvl1, ach, "xp 60"},
         false,
         nullptr},
        {"beyond the table",
         {120, 190, 200},
         20,
         S::General,
         1,
         1,
         true,
         20,
         {121, 10, 200},
         {"level 120->121", ach, "xp 20"},
         true,
         "LevelRange for level 121 is not found."},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.name);
        player->levelingData = c.start;
        // The modifier is a percentage on top of the source value, so a factor of 1.5 is passed as
        // 50 and a factor of 1 as 0. Reusing the same key replaces the value of the previous row
        // instead of adding to it.
        player->_experienceMultiplier.SetModifier("test", ModChar::ModLevel::Final,
                                                  ModChar::ValueType::PercFromSource,
                                                  (c.experienceMultiplier - 1) * 100);
        Managers::quest()->_questExpMultiplier = c.questMultiplier;
        save->_saveOnLevelUp = c.saveOnLevelUp;
        amount = c.amount;
        source = c.source;
        // Created anew for each row, so the error count below belongs to this gain alone.
        LogCapture log;

        EXPECT_EQ(Record(), c.events);
        EXPECT_FLOAT_EQ(gained, c.added);
        EXPECT_EQ(player->levelingData.curLevel, c.end.curLevel);
        EXPECT_FLOAT_EQ(player->levelingData.curExp, c.end.curExp);
        EXPECT_FLOAT_EQ(player->levelingData.maxExp, c.end.maxExp);
        EXPECT_EQ(log.CountOfType(LogType::Error), c.error ? 1 : 0);
        if (c.error) EXPECT_TRUE(log.Contains(c.error, LogType::Error));

        EXPECT_FALSE(std::filesystem::exists(MainJson()));  // the save waits for the frame's end
        Frames(1);
        EXPECT_EQ(std::filesystem::exists(MainJson()), c.saved);
        // The file must hold the level reached at the end, not one passed on the way.
        if (c.saved) EXPECT_EQ(LevelIn(MainJson()), c.end.curLevel);
        // A file left here would make the next row's check before its frame fail.
        std::filesystem::remove(MainJson());
    }
}

TEST_F(ProgressionTest, LevelCallbackHearsTheLevelsOfOneGain) {
    player->levelingData = {1, 0, 100};
    std::vector<int> heard;
    // The callback gets the number of levels gained, once for the whole gain: 460 covers three
    // levels, so it hears 3. The gain of 1 that follows reaches no level and does not call it.
    PlayerProgressionProcessor::ApplyExpGain(460, [&](int n) { heard.push_back(n); });
    PlayerProgressionProcessor::ApplyExpGain(1, [&](int n) { heard.push_back(n); });
    EXPECT_EQ(heard, std::vector<int>{3});
}

TEST_F(ProgressionTest, AMissingRecordIsLoggedAndChangesNothing) {
    LogCapture log;
    int raised = 0;
    auto c = player->XpGained.Connect([&](PlayerManager&, const XpGainedEventArgs&) { ++raised; });
    // This overload takes the record directly. For a null record it returns 0, and both calls log
    // the same message once, which makes the two counted below.
    EXPECT_EQ(PlayerProgressionProcessor::ApplyExpGain(nullptr, 50), 0.0f);
    PlayerProgressionProcessor::InitMaxExp(nullptr);
    EXPECT_EQ(log.Count("LevelingData is null"), 2);
    EXPECT_EQ(raised, 0);
}

TEST_F(ProgressionTest, ARecordWithoutACostTakesTheTableCostInsteadOfLoopingOnZero) {
    // The last value is the cost, here 0. Comparing with it as it stands would count any
    // experience as enough for a level, even none. The cost for level 2, 150, must be filled in
    // first, so the level stays at 2.
    player->levelingData = {2, 0, 0};
    PlayerProgressionProcessor::ApplyExpGain(0);
    EXPECT_EQ(player->levelingData.curLevel, 2);
    EXPECT_FLOAT_EQ(player->levelingData.maxExp, 150);
    player->levelRanges.clear();  // a table emptied in code answers with the built-in row
    EXPECT_GT(PlayerProgressionProcessor::GetLevelRange(7).exp, 0);
}

TEST_F(ProgressionTest, OverlappingRowsResolveToTheEarlierRow) {
    // Level 7 lies in both rows and takes the cost of the first one, 100. Level 11 is past the end
    // of that row and falls through to 999. Reordering the rows would therefore change the costs.
    player->levelRanges = {{100, 1, 10}, {999, 5, 20}};
    EXPECT_EQ(PlayerProgressionProcessor::GetLevelRange(7).exp, 100);
    EXPECT_EQ(PlayerProgressionProcessor::GetLevelRange(11).exp, 999);
}

}  // namespace
}  // namespace save_testing
