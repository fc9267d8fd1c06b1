/*
 * Builds old binary save streams record by record and checks what LegacySaveConverter makes of
 * them. NrbfBuilder writes the bytes, and the small Writer functions describe one value each, to
 * be written when the builder reaches it. ConvertStream has three outcomes: a version 0 SaveRoot
 * that the migrator can bring up to date, no value for a readable stream with another kind of
 * root, and LegacySaveFormatException for a stream it cannot accept. The last test goes through
 * LegacySaveReader and real files, where a missing file has its own exception.
 */
#include <gtest/gtest.h>

#include "game/save/json/legacy/legacy_save_converter.hpp"
#include "game/save/json/legacy/legacy_save_reader.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/save_root_migrator.hpp"
#include "tests/game/save/json/nrbf_test_builder.hpp"
#include "tests/game/save/json/save_test_folder.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

using testing::NrbfBuilder;
using Writer = NrbfBuilder::Writer;

const std::string kBoolList =
    "System.Collections.Generic.List`1[[" + NrbfBuilder::Sys("System.Boolean") + "]]";

// The value is captured by copy, since the returned function runs later, when the stream is built.
Writer Int(int32_t v) {
    return [v](NrbfBuilder& b) { b.BoxedInt32(v); };
}
Writer Bool(bool v) {
    return [v](NrbfBuilder& b) { b.BoxedBool(v); };
}
Writer Single(float v) {
    return [v](NrbfBuilder& b) { b.BoxedSingle(v); };
}
// The object id is taken inside the function, so ids are handed out in writing order and one
// Writer can be used more than once without repeating an id.
Writer Enum(const std::string& name, int32_t v) {
    return [name, v](NrbfBuilder& b) { b.Enum(b.NewId(), name, v); };
}
// The size is separate from the values because a list's backing array may be longer than the list.
// Four items with size 3 must give three values, and the malformed cases pass sizes that do not
// fit.
Writer BoolList(std::vector<bool> values, int32_t size) {
    return [values, size](NrbfBuilder& b) {
        b.Class(
            b.NewId(), kBoolList,
            {{"_items", 7, 1, {}, [values](NrbfBuilder& bb) { bb.BoolArray(bb.NewId(), values); }},
             NrbfBuilder::Int32Member("_size", size),
             NrbfBuilder::Int32Member("_version", 3)});
    };
}
Writer Leveling(int32_t level, float exp, float maxExp) {
    return [=](NrbfBuilder& b) {
        b.Class(
            b.NewId(), "Tolmek.LevelingData",
            {NrbfBuilder::Int32Member("curLevel", level), NrbfBuilder::SingleMember("curExp", exp),
             NrbfBuilder::SingleMember("maxExp", maxExp)},
            2);
    };
}
// Of these members curExp, curStage and curLove reach the converted JSON. The others, among them
// hiddenCounter, are there to show that they are left out.
Writer Child(float exp, int32_t stage) {
    return [=](NrbfBuilder& b) {
        b.Class(
            b.NewId(), "Tolmek.FamilyManager+ChildLevelingData",
            {NrbfBuilder::SingleMember("curExp", exp), NrbfBuilder::SingleMember("xpPerc", 0),
             NrbfBuilder::Int32Member("curStage", stage), NrbfBuilder::SingleMember("curLove", 7),
             NrbfBuilder::EnumMember("curNeed", "Tolmek.ChildNeed", 0),
             NrbfBuilder::Int32Member("hiddenCounter", 9)},
            2);
    };
}
// Area ids become JSON keys by name where one is known: 2 and 4 turn into ForestArea1 and
// ForestArea2, while 3 has no name and stays "3".
Writer ExploredAreas(const std::vector<std::pair<int32_t, bool>>& areas) {
    return [areas](NrbfBuilder& b) {
        std::vector<std::pair<Writer, Writer>> entries;
        for (auto [id, explored] : areas)
            entries.emplace_back(Enum("Tolmek.ExploreAreaId", id), Bool(explored));
        b.Dictionary(
            b.NewId(),
            NrbfBuilder::DictionaryName(
                "Tolmek.ExploreAreaId, " + std::string(NrbfBuilder::kAssembly),
                NrbfBuilder::Sys("System.Boolean")),
            "System.Collections.Generic.KeyValuePair`2[[Tolmek.ExploreAreaId],[System.Boolean]]",
            entries);
    };
}

// One stream with most of the value kinds a save can hold. The quest counter is listed twice, and
// the later value, 5, must win over 4.
std::vector<uint8_t> FullLegacyStream() {
    return NrbfBuilder::Stream(
        {
            {"PlayerManager",
             {{"curLocation", Enum("Tolmek.LocationType", 8)},
              {"levelingData", Leveling(6, 12.5f, 300)},
              {"curHealthPercent", Single(0.5f)},
              {"exploredAreas", ExploredAreas({{2, true}, {4, false}, {3, true}})}}},
            {"FamilyManager",
             {{"haveChild", Bool(true)},
              {"childLevelingData", Child(500, 1)},
              {"haveWife", Bool(true)}}},
            {"ItemsManager", {{"goldCheeseState", BoolList({true, false, true, true}, 3)}}},
            {"QuestManager", {{"curSceneQuestCounter", Int(4)}, {"curSceneQuestCounter", Int(5)}}},
            {"Dropped", {}},
        },
        true);
}

TEST(LegacySave, StreamBecomesAVersionZeroDocumentThatMigrates) {
    std::optional<SaveRoot> root = LegacySaveConverter::ConvertStream(FullLegacyStream());
    ASSERT_TRUE(root.has_value());
    // Version 0 lies before the numbered formats, so the old save goes through the same migration
    // as JSON saves do.
    EXPECT_EQ(root->saveVersion, 0);
    EXPECT_EQ(root->TryGetModule("Dropped"), nullptr);  // its field map was null
    // Comparing the dumped text also fixes the member order and the number format: 300 held as a
    // float must come out as 300.0.
    EXPECT_EQ(
        root->TryGetModule("PlayerManager")->dump(),
        R"({"curLocation":8,"levelingData":{"curLevel":6,"curExp":12.5,"maxExp":300.0},)"
        R"("curHealthPercent":0.5,"exploredAreas":{"ForestArea1":true,"ForestArea2":false,"3":true}})");
    EXPECT_EQ((*root->TryGetModule("FamilyManager"))["childLevelingData"].dump(),
              R"({"curExp":500.0,"curStage":1,"curLove":7.0})");
    // The fourth item lies beyond the list's size of 3 and must not appear.
    EXPECT_EQ((*root->TryGetModule("ItemsManager"))["goldCheeseState"].dump(), "[true,false,true]");
    EXPECT_EQ((*root->TryGetModule("QuestManager"))["curSceneQuestCounter"], 5);

    bool migrated = false;
    // Migration changes the root in place, so the checks below see the new layout.
    ASSERT_TRUE(SaveRootMigrator::TryMigrateToCurrent(&*root, migrated));
    EXPECT_TRUE(migrated);
    // The single child becomes an array with one entry. 500 experience at stage 1 comes out as an
    // xpPerc of 25.0, and the stream's own xpPerc of 0 plays no part, since conversion had already
    // dropped it.
    EXPECT_EQ((*root->TryGetModule("FamilyManager"))["children"].dump(),
              R"([{"curStage":1,"curNeed":0,"xpPerc":25.0}])");
}

TEST(LegacySave, RootOfAnotherShapeIsNoDocument) {
    NrbfBuilder b;
    b.Header(1);
    // A field map stands where the map of modules is expected. The stream itself is well formed,
    // so the answer is no value and not an exception.
    b.Dictionary(1, NrbfBuilder::FieldMapName(), "Pair", {});
    b.End();
    EXPECT_FALSE(LegacySaveConverter::ConvertStream(b.bytes).has_value());

    NrbfBuilder text;
    text.Header(1);
    text.String(1, "just text");
    text.End();
    EXPECT_FALSE(LegacySaveConverter::ConvertStream(text.bytes).has_value());
}

// A stream with a reference to a later top-level object and repeated class metadata decodes too.
TEST(LegacySave, ReferencesToLaterObjectsResolve) {
    NrbfBuilder b;
    b.Header(1);
    b.Library(2, NrbfBuilder::kAssembly);
    // The root is written first and points forward to object 50, so references can be resolved
    // only once the later records are read.
    b.ModuleMap(
        1, {{"ItemsManager", {{"iceCheeseState", [](NrbfBuilder& bb) { bb.Reference(50); }}}}});
    b.BoolArray(51, {true, true});
    // The list points back to array 51, which is already written, so both directions occur in one
    // stream.
    b.Class(50, kBoolList,
            {{"_items", 7, 1, {}, [](NrbfBuilder& bb) { bb.Reference(51); }},
             NrbfBuilder::Int32Member("_size", 2),
             NrbfBuilder::Int32Member("_version", 1)});
    b.End();
    auto root = LegacySaveConverter::ConvertStream(b.bytes);
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ((*root->TryGetModule("ItemsManager"))["iceCheeseState"].dump(), "[true,true]");
}

// Wraps one value as field f of module M. Everything around it is valid, so a refusal is caused by
// the value itself.
std::vector<uint8_t> StreamWithField(Writer value) {
    return NrbfBuilder::Stream({{"M", {{"f", std::move(value)}}}});
}

// Malformed or unaccepted streams are read errors, never crashes or partial documents.
TEST(LegacySave, MalformedStreamsAreRejected) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    std::vector<uint8_t> full = FullLegacyStream();
    // The cuts fall before the first byte, inside the leading records, in the middle and just
    // before the last byte. The last one makes sure that a stream without its complete end is
    // refused even though the save data has been read.
    for (size_t cut :
         {size_t{0}, size_t{1}, size_t{12}, size_t{40}, full.size() / 2, full.size() - 1}) {
        cases.emplace_back("truncated at " + std::to_string(cut),
                           std::vector<uint8_t>(full.begin(), full.begin() + cut));
    }
    // The record is well formed, but its class is not one that a save may contain.
    cases.emplace_back("unknown class", StreamWithField([](NrbfBuilder& b) {
                           b.Class(b.NewId(), "System.Diagnostics.Process",
                                   {NrbfBuilder::Int32Member("x", 1)});
                       }));
    // The class is accepted, but curLevel is a boolean here instead of an integer.
    cases.emplace_back("record of the wrong member type", StreamWithField([](NrbfBuilder& b) {
                           b.Class(b.NewId(), "Tolmek.LevelingData",
                                   {NrbfBuilder::BoolMember("curLevel", true)}, 2);
                       }));
    // No object in the stream has the id 999.
    cases.emplace_back("dangling reference",
                       StreamWithField([](NrbfBuilder& b) { b.Reference(999); }));
    cases.emplace_back("list size beyond items", StreamWithField(BoolList({true}, 5)));
    // A negative size needs its own check, as it would pass a test that only looks for sizes above
    // the item count.
    cases.emplace_back("list size negative", StreamWithField(BoolList({true}, -1)));
    cases.emplace_back("decimal value", StreamWithField([](NrbfBuilder& b) {
                           b.U8(8);
                           b.U8(5);
                           b.Text("1.5");
                       }));
    {
        NrbfBuilder b;  // an array that contains itself
        b.Header(1);
        // Every reference here resolves, so the loop shows up only when the references are
        // followed. Without a guard that walk would not end.
        b.ModuleMap(1, {{"M", {{"f", [](NrbfBuilder& bb) { bb.Reference(60); }}}}});
        b.ObjectArray(60, {[](NrbfBuilder& bb) { bb.Reference(60); }});
        b.End();
        cases.emplace_back("cycle", b.bytes);
    }
    {
        NrbfBuilder b;
        b.Header(1);
        b.U8(16);
        b.I32(5);
        b.I32(0x7FFFFFF0);  // a count far beyond the bytes left
        // The run of nulls is as long as the array, so the two counts agree. A reader that
        // reserves memory by them would ask for over two billion entries on behalf of a few bytes.
        b.U8(14);
        b.I32(0x7FFFFFF0);
        b.End();
        cases.emplace_back("huge null run", b.bytes);
    }
    {
        NrbfBuilder b;
        b.Header(1);
        b.U8(15);
        b.I32(5);
        // One million elements are announced, but the end record follows at once.
        b.I32(1000000);
        b.U8(8);
        b.End();
        cases.emplace_back("primitive array longer than the stream", b.bytes);
    }
    {
        NrbfBuilder b;
        b.Header(1);
        b.U8(4);
        b.I32(1);
        b.Text("X");
        // The stream stops right after this count, so the reader must compare it with the bytes
        // left before reserving room for the members.
        b.I32(0x40000000);  // member count
        cases.emplace_back("member count beyond the stream", b.bytes);
    }
    {
        NrbfBuilder b;
        b.Header(1);
        b.String(1, "a");
        // A second object with id 1 would leave open which of the two a reference, or the root,
        // means.
        b.String(1, "b");
        b.End();
        cases.emplace_back("duplicate object id", b.bytes);
    }
    {
        NrbfBuilder b;
        b.Header(1);
        b.U8(2);  // a class record without member types
        b.I32(1);
        b.Text("X");
        b.I32(0);
        b.End();
        cases.emplace_back("untyped class record", b.bytes);
    }
    {
        NrbfBuilder b;
        b.Header(1);
        // Each array has one element, which is the next array, giving ids 10 to 209 inside one
        // another. A recursive reader without a depth limit would use more stack with every level.
        for (int i = 0; i < 200; ++i) {
            b.U8(16);
            b.I32(10 + i);
            b.I32(1);
        }
        b.Null();
        cases.emplace_back("nesting too deep", b.bytes);
    }
    {
        NrbfBuilder b;
        b.Header(1);
        b.U8(6);
        b.I32(1);
        // The high bit of each byte announces another one. With seven bits per byte, five bytes
        // already cover a 32-bit length, so the reader has to give up here.
        for (int i = 0; i < 5; ++i)
            b.U8(0xFF);  // a length prefix that never ends
        cases.emplace_back("endless length prefix", b.bytes);
    }
    // The exact type matters, as any other exception also fails the case. The name tells which one
    // it was.
    for (const auto& [name, bytes] : cases) {
        EXPECT_THROW(LegacySaveConverter::ConvertStream(bytes), LegacySaveFormatException) << name;
    }
}

// Shared objects referenced many times cannot multiply the output without bound.
TEST(LegacySave, SharedReferencesAreBoundedInOutput) {
    NrbfBuilder b;
    b.Header(1);
    b.ModuleMap(1, {{"M", {{"f", [](NrbfBuilder& bb) { bb.Reference(200); }}}}});
    // Each array from 200 to 229 refers to the next one twice, and 230 is empty. There is no loop,
    // but writing it out in full would repeat the last array 2^30 times, about a billion, from 31
    // small records.
    for (int level = 0; level < 30; ++level) {
        int32_t id = 200 + level;
        int32_t child = id + 1;
        b.ObjectArray(id, {[child](NrbfBuilder& bb) { bb.Reference(child); },
                           [child](NrbfBuilder& bb) { bb.Reference(child); }});
    }
    b.ObjectArray(230, {});
    b.End();
    EXPECT_THROW(LegacySaveConverter::ConvertStream(b.bytes), LegacySaveFormatException);
}

class LegacySaveFileTest : public testing::SaveTestFolder {};

TEST_F(LegacySaveFileTest, ReaderTellsMissingFilesFromBrokenOnes) {
    // A missing file and an unreadable one throw different types, so a caller can treat the
    // absence of an old save as a separate case.
    EXPECT_THROW(LegacySaveReader::ReadFile(folder / "missingSaveData"), SaveFileNotFoundException);
    std::vector<uint8_t> bytes = FullLegacyStream();
    // The string is built from iterators because the stream contains zero bytes, which would cut
    // off a C string.
    WriteFile(folder / "dataSaveData", std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(LegacySaveReader::ReadFile(folder / "dataSaveData").has_value());
    WriteFile(folder / "brokenSaveData", "\x00\x01");
    EXPECT_THROW(LegacySaveReader::ReadFile(folder / "brokenSaveData"), LegacySaveFormatException);
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Json
