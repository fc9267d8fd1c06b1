/*
 * Feeds single-field save documents through the JSON deserializer and into a fresh GameSaveData,
 * then checks both the resulting state and the messages that Apply reports. The first test is a
 * table: a row gives a module, a field, the raw JSON of its value, the expected outcome and a
 * predicate on the data. The second test goes the other way, putting non-finite floats into a
 * module directly and inspecting what its schema writes. Both tell a refused field from a
 * corrected one by the list in which the report appears.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "game/save/json/modules/game_save_data.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/json/save_json_serializer.hpp"

namespace Tolmek::SaveSystem::Modules {
namespace {

using Json::SaveJsonSerializer;
using Json::SaveRoot;

// Decides which report list must be filled: Corrected expects only correctedFields, Refused only
// failedFields, and Applied expects both to stay empty.
enum class Outcome { Applied, Corrected, Refused };

// The value is pasted into the document as raw JSON, so a row that means a string must bring its
// own quotes, as R"("NaN")" does, while 1.5 or -40 stand bare.
struct Case {
    std::string module, field, value;
    Outcome outcome;
    std::string message;  // part of the refusal or correction
    // In refused rows this compares with what a newly built GameSaveData holds, such as language
    // 10 or family satiety -1, so changing a default there means changing the row too.
    std::function<bool(const GameSaveData&)> holds;
};

// Builds a JSON array whose stages cycle through 0, 1 and 2, so a position can be recognised by
// its stage. ManyChildren(2) gives [{"curStage":0},{"curStage":1}].
std::string ManyChildren(int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"curStage":)" + std::to_string(i % 3) + "}";
    return list + "]";
}

// Saved values a game cannot hold are refused (the field keeps its value) or corrected, each
// with a message naming the value; values in range apply as saved.
TEST(ModuleValueChecks, BadSavedValuesAreRefusedOrCorrected) {
    const Case cases[] = {
        {"PlayerManager", "levelingData", R"({"curLevel":4,"curExp":2,"maxExp":"Infinity"})",
         Outcome::Corrected, "maxExp Infinity is not a finite number; 0 is used",
         [](const GameSaveData& d) {
             // The level must survive although the cost beside it is replaced: one bad number
             // inside the object does not discard the rest of it.
             return d.playerManager.levelingData.curLevel == 4 &&
                    d.playerManager.levelingData.maxExp == 0;
         }},
        {"PlayerManager", "levelingData", R"({"curLevel":4,"curExp":2,"maxExp":250})",
         Outcome::Applied, "",
         [](const GameSaveData& d) { return d.playerManager.levelingData.maxExp == 250; }},
        {"PlayerManager", "curHealthPercent", R"("NaN")", Outcome::Refused,
         "The value NaN is not a finite number.",
         [](const GameSaveData& d) { return d.playerManager.curHealthPercent == 1; }},
        {"PlayerManager", "curSatietyPercent", "1.5", Outcome::Applied, "",
         [](const GameSaveData& d) { return d.playerManager.curSatietyPercent == 1.5f; }},
        {"HolesManager", "extraFoodPoints", "-40", Outcome::Corrected,
         "The value -40 is below 0; 0 is used.",
         [](const GameSaveData& d) { return d.holesManager.extraFoodPoints == 0; }},
        {"SeasonManager", "curSeason", "77", Outcome::Refused,
         "The value 77 is not a member of SeasonType.",
         [](const GameSaveData& d) { return d.seasonManager.curSeason == SeasonType::Summer; }},
        {"SeasonManager", "curSeason", "2", Outcome::Applied, "",
         [](const GameSaveData& d) { return d.seasonManager.curSeason == SeasonType::Winter; }},
        {"SkinManager", "curSkin", "9999", Outcome::Refused,
         "The value 9999 is not a member of SkinType.",
         [](const GameSaveData& d) { return d.skinManager.curSkin == SkinType::Simple; }},
        {"SkinManager", "curSkin", "8", Outcome::Refused, "not a member of SkinType",
         [](const GameSaveData& d) { return d.skinManager.curSkin == SkinType::Simple; }},
        {"SettingsManager", "curLanguage", "9999", Outcome::Refused,
         "The language code 9999 is neither English (10) nor Russian (30).",
         [](const GameSaveData& d) { return d.settingsManager.curLanguage == 10; }},
        {"SettingsManager", "curLanguage", "30", Outcome::Applied, "",
         [](const GameSaveData& d) { return d.settingsManager.curLanguage == 30; }},
        {"SettingsManager", "curVolume", "7", Outcome::Corrected,
         "The value 7 lies outside 0..1; 1 is used.",
         [](const GameSaveData& d) { return d.settingsManager.curVolume == 1; }},
        {"SettingsManager", "curMusic", "-0.5", Outcome::Corrected,
         "The value -0.5 lies outside 0..1; 0 is used.",
         [](const GameSaveData& d) { return d.settingsManager.curMusic == 0; }},
        // Frame rate, grass and interface size stay stored as saved and are applied clamped.
        {"SettingsManager", "curMaxFps", "-5", Outcome::Applied, "",
         [](const GameSaveData& d) { return d.settingsManager.curMaxFps == -5; }},
        {"SettingsManager", "curUISize", "0", Outcome::Applied, "",
         [](const GameSaveData& d) { return d.settingsManager.curUISize == 0; }},
        {"SettingsManager", "curMaxFps", R"("-Infinity")", Outcome::Refused,
         "The value -Infinity is not a finite number.",
         [](const GameSaveData& d) { return d.settingsManager.curMaxFps == 1; }},
        {"FamilyManager", "children", ManyChildren(100'000), Outcome::Corrected,
         "100000 children exceed the family's 2; the first 2 are kept.",
         [](const GameSaveData& d) {
             // The second child was generated with i = 1 and so has stage 1 % 3 = 1. Finding it at
             // index 1 shows that the list was cut from its end and kept its order.
             return d.familyManager.children.size() == 2 &&
                    d.familyManager.children[1].curStage == 1;
         }},
        {"FamilyManager", "curFamilySatiety", R"("Infinity")", Outcome::Refused,
         "The value Infinity is not a finite number.",
         [](const GameSaveData& d) { return d.familyManager.curFamilySatiety == -1; }},
        {"ServiceManager", "totalPlayTimeSeconds", R"("NaN")", Outcome::Refused,
         "not a finite number",
         [](const GameSaveData& d) { return d.serviceManager.totalPlayTimeSeconds == 0; }},
    };
    for (const Case& c : cases) {
        // For the curSeason row with 77 the text becomes
        // {"saveVersion":4,"modules":{"SeasonManager":{"curSeason":77}}}, so the field under test
        // is the only one the document supplies.
        const SaveRoot root =
            SaveJsonSerializer::Deserialize(R"({"saveVersion":4,"modules":{")" + c.module +
                                            R"(":{")" + c.field + R"(":)" + c.value + "}}}");
        // A new object for every row keeps an earlier row's value from passing as the default that
        // a refused row expects.
        GameSaveData data;
        std::string refused, corrected;
        // Reports are gathered from all results, not just the module under test, so an Applied row
        // also fails if some other module complains.
        for (const auto& result : data.Apply(root, true)) {
            for (const auto& failure : result.failedFields)
                refused += failure.field + ": " + failure.message;
            for (const auto& correction : result.correctedFields)
                corrected += correction.field + ": " + correction.message;
        }
        // The value is cut to 60 characters because the row with 100000 children would otherwise
        // put more than a megabyte into a failure message.
        const std::string name = c.module + "." + c.field + " = " + c.value.substr(0, 60);
        const std::string& reported = c.outcome == Outcome::Refused ? refused : corrected;
        // These two checks work in both directions: the expected list must have an entry and the
        // other one must have none. A value that is both corrected and refused therefore fails.
        EXPECT_EQ(refused.empty(), c.outcome != Outcome::Refused) << name << ": " << refused;
        EXPECT_EQ(corrected.empty(), c.outcome != Outcome::Corrected) << name << ": " << corrected;
        if (c.outcome != Outcome::Applied) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test: the first report must belong to the row's field, as in "curSeason: The
            // value 77...".
            EXPECT_EQ(reported.rfind(c.field + ": ", 0), 0u) << name;
            EXPECT_NE(reported.find(c.message), std::string::npos) << name << ": " << reported;
        }
        EXPECT_TRUE(c.holds(data)) << name;
    }
}

// A value that reached a module by other means is never written as a text the field cannot
// hold: a level's cost is written as 0 (derived again at the next load), a share is left out.
TEST(ModuleValueChecks, NonFiniteValuesAreNeverWritten) {
    GameSaveData data;
    // The infinity lands in maxExp, after level 5 and experience 3. The text expected below
    // carries no maxExp key at all.
    data.playerManager.levelingData = {5, 3, std::numeric_limits<float>::infinity()};
    data.playerManager.curHydration = std::numeric_limits<float>::quiet_NaN();
    SaveRoot root;
    const auto result = PlayerManagerSaveSchema().Write(data.playerManager, root);
    const auto& player = *root.TryGetModule("PlayerManager");
    EXPECT_EQ(player["levelingData"].dump(), R"({"curLevel":5,"curExp":3.0})");
    EXPECT_FALSE(player.contains("curHydration"));
    // The level data is still written without its bad part and so counts as corrected, while the
    // hydration share is dropped whole and counts as failed.
    ASSERT_EQ(result.correctedFields.size(), 1u);
    EXPECT_EQ(result.correctedFields[0].field, "levelingData");
    ASSERT_EQ(result.failedFields.size(), 1u);
    EXPECT_EQ(result.failedFields[0].field, "curHydration");
    // The whole text is searched because a non-finite number could also have slipped in as a
    // quoted string, which would still be valid JSON.
    EXPECT_EQ(SaveJsonSerializer::Serialize(root).find("Infinity"), std::string::npos);
    EXPECT_EQ(SaveJsonSerializer::Serialize(root).find("NaN"), std::string::npos);
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Modules
