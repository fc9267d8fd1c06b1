/*
 * Builds the text dump of save modules and compares it almost whole, from the header down to
 * nested type trees. Schemas supply field descriptions with a type and a value getter, BuildText
 * arranges them, and AppendTypeTree expands each type by following SaveTypeInfo links.
 * WriteToFolder then stores finished text under a name made from the time.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/save/json/modules/game_save_data.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/schema_dump/save_schema_dump.hpp"
#include "tests/game/save/json/save_test_folder.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

using namespace std::chrono;

// A record type that contains itself through a list.
const SaveTypeInfo& NodeInfo() {
    // Links between types are functions returning a description, not the descriptions themselves.
    // That lets Node refer to itself: the address of NodeInfo is stored here without a call.
    // Calling NodeInfo while its own static is being initialised would be undefined behaviour.
    static const SaveTypeInfo info = [] {
        SaveTypeInfo i;
        i.name = "Node";
        i.kind = SaveTypeInfo::Kind::Record;
        // Static storage keeps the list description alive after this initialiser returns, and lets
        // the field's lambda return it without a capture.
        static const SaveTypeInfo list = [] {
            SaveTypeInfo l;
            l.name = "System.Collections.Generic.List<Node>";
            l.kind = SaveTypeInfo::Kind::List;
            l.element = &NodeInfo;
            return l;
        }();
        i.fields = {{"children", []() -> const SaveTypeInfo& { return list; }},
                    {"self", &NodeInfo}};
        return i;
    }();
    return info;
}

TEST(SaveSchemaDump, DescribesModulesFieldsValuesAndTypeTrees) {
    Modules::GameSaveData data;
    data.seasonManager.curSeasonCoolodwn = 12.5f;
    data.questManager.curSceneQuestCounter = 2;
    // Listed with SeasonManager first, but the dump sorts by module name and puts QuestManager on
    // top.
    std::vector<SaveSchemaDump::Module> modules = {
        {"Game.SeasonManager", "Managers",
         Modules::SeasonManagerSaveSchema().DescribeFields(data.seasonManager)},
        {"Game.QuestManager", "Managers",
         Modules::QuestManagerSaveSchema().DescribeFields(data.questManager)},
    };
    // A getter that throws costs only its own value: the dump prints the failure and goes on.
    // Though added last, the field is printed first because fields are sorted by name, and it
    // raises the module's count from three to four.
    modules[0].fields.push_back({"broken", &SaveValueTraits<std::string>::TypeInfo,
                                 []() -> std::string { throw SaveJsonException("no value"); }});
    SaveSchemaDump::Header header{system_clock::now(), "Brambleton", "Engine version: 1.0",
                                  "/data"};
    std::string text = SaveSchemaDump::BuildText(header, modules);

    const std::string bar(60, '=');
    // Starts after the time line, whose content changes with each run. The start of the text is
    // compared separately.
    std::string expectedTail =
        "product: Brambleton\nEngine version: 1.0\npersistentDataPath: /data\nsaveablesCount: "
        "2\n\n" +
        bar +
        "\nmodule: Game.QuestManager\ngameObject: Managers\nsaveFieldsCount: 2\n\n"
        "field: curSceneQuestCounter\nfieldType: System.Int32\nvalue: 2\ntypeTree:\n"
        "  - System.Int32 | serializable=True\n\n"
        "field: isQuestArrowShowed\nfieldType: System.Boolean\nvalue: False\ntypeTree:\n"
        "  - System.Boolean | serializable=True\n\n" +
        bar +
        "\nmodule: Game.SeasonManager\ngameObject: Managers\nsaveFieldsCount: 4\n\n"
        "field: broken\nfieldType: System.String\nvalue: [GetValue failed: "
        "JsonSerializationException]\n"
        "typeTree:\n  - System.String | serializable=True\n\n"
        "field: curSeason\nfieldType: SeasonType\nvalue: Summer\ntypeTree:\n"
        "  - SeasonType | serializable=True\n\n"
        "field: curSeasonCoolodwn\nfieldType: System.Single\nvalue: 12.5\ntypeTree:\n"
        "  - System.Single | serializable=True\n\n"
        "field: isTimeChangeSeason\nfieldType: System.Boolean\nvalue: False\ntypeTree:\n"
        "  - System.Boolean | serializable=True\n\n";
    EXPECT_EQ(text.rfind("SAVE SCHEMA DUMP\ntime: ", 0), 0u);
    // Guards the subtraction below. With a shorter text the unsigned difference would wrap round
    // and substr would throw instead of reporting a mismatch.
    ASSERT_GE(text.size(), expectedTail.size());
    EXPECT_EQ(text.substr(text.size() - expectedTail.size()), expectedTail);
}

TEST(SaveSchemaDump, TypeTreesExpandCollectionsAndRecords) {
    std::string out;
    // The given indent applies to the first line. A label sits two spaces deeper than its type's
    // dash and the nested type two deeper again, so a start of 2 puts elementType at 4 and
    // SkinBuyState at 6.
    SaveSchemaDump::AppendTypeTree(
        out, &SaveValueTraits<std::vector<Modules::SkinBuyState>>::TypeInfo(), "  ");
    EXPECT_EQ(out,
              "  - System.Collections.Generic.List<SkinBuyState> | serializable=True\n"
              "    elementType:\n"
              "      - SkinBuyState | serializable=True\n"
              "        field: isBuyed : System.Boolean\n"
              "          - System.Boolean | serializable=True\n"
              "        field: type : SkinType\n"
              "          - SkinType | serializable=True\n");
    // AppendTypeTree adds to the string, so the previous tree has to be removed first.
    out.clear();
    SaveSchemaDump::AppendTypeTree(
        out, &SaveValueTraits<std::map<Modules::ExploreAreaId, bool>>::TypeInfo(), "");
    EXPECT_EQ(out,
              "- System.Collections.Generic.Dictionary<ExploreAreaId, System.Boolean> | "
              "serializable=True\n"
              "  keyType:\n    - ExploreAreaId | serializable=True\n"
              "  valueType:\n    - System.Boolean | serializable=True\n");
}

// A type already open on the current branch is named once more, marked and not expanded. Node
// reaches itself through the list and directly through self; without the stop, both paths would
// never end.
TEST(SaveSchemaDump, RecursiveTypesEndTheirBranch) {
    std::string out;
    SaveSchemaDump::AppendTypeTree(out, &NodeInfo(), "");
    EXPECT_EQ(out,
              "- Node | serializable=True\n"
              "  field: children : System.Collections.Generic.List<Node>\n"
              "    - System.Collections.Generic.List<Node> | serializable=True\n"
              "      elementType:\n"
              "        - Node | serializable=True\n"
              "          [recursive]\n"
              "  field: self : Node\n"
              "    - Node | serializable=True\n"
              "      [recursive]\n");
    out.clear();
    // A null type still gives a line at the given indent, so a tree is never silently blank.
    SaveSchemaDump::AppendTypeTree(out, nullptr, "  ");
    EXPECT_EQ(out, "  - <null>\n");
}

// Supplies the folder and ReadFile used below.
class SaveSchemaDumpFileTest : public testing::SaveTestFolder {};

TEST_F(SaveSchemaDumpFileTest, FileIsNamedByLocalTimeWithAnUnderscore) {
    system_clock::time_point time = system_clock::now();
    std::string name = SaveSchemaDump::FileName(time);
    // The length is 31: a 12-character prefix, 8 for the date, the underscore at index 20, 6 for
    // the time and the ending from index 27. Asserting it first keeps the fixed positions below in
    // range.
    ASSERT_EQ(name.size(), std::string("save_schema_yyyyMMdd_HHmmss.txt").size());
    EXPECT_EQ(name.substr(0, 12), "save_schema_");
    EXPECT_EQ(name[20], '_');
    EXPECT_EQ(name.substr(27), ".txt");

    // Has to exist before the writes, so that both the success and the error message are captured.
    eng::LogCapture log;
    auto path = SaveSchemaDump::WriteToFolder(folder, time, "dump text");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(ReadFile(*path), "dump text");
    EXPECT_TRUE(log.Contains("[SaveSchemaDump] " + path->string(), eng::LogType::Log));
    // A folder that doesn't exist is not created: the write returns no path and logs an error.
    // Only the message prefix is checked.
    EXPECT_FALSE(SaveSchemaDump::WriteToFolder(folder / "missing", time, "x").has_value());
    EXPECT_TRUE(log.Contains("[SaveSchemaDump] ", eng::LogType::Error));
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Json
