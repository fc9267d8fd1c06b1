/*
 * Checks that save documents streamed straight to text match, byte for byte, the dump of the same
 * data held as a JsonValue tree. The tree serves as the reference: a late-game save exercises
 * whole documents, the Sample module exercises single value kinds with refused and corrected
 * fields, and parsed documents bring in values no module writes. Comparisons run in both the
 * indented and the compact layout. The last test covers a version string that is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/late_game_save.hpp"
#include "game/save/json/modules/game_save_data.hpp"
#include "game/save/json/save_document_writer.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/save_module_schema.hpp"
#include "game/save/json/vector_json_converters.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

// The text of a document as the parsed-value tree dumps it, the way documents were written
// before they were streamed.
std::string TreeDump(const SaveRoot& root, SaveFormatting formatting) {
    // An indent of 2 breaks lines with two spaces per level; -1 puts the whole document on one
    // line.
    return SaveJsonSerializer::ToJson(root).dump(formatting == SaveFormatting::Indented ? 2 : -1);
}

// Two layouts, with and without a version, with and without the test module: eight combinations,
// and in each the direct text and the serialised root must both equal the same expected string.
TEST(SaveTextWriter, ALateGameSaveStreamsTheBytesOfItsDocument) {
    Modules::GameSaveData data = bench_support::LateGameData();
    for (SaveFormatting formatting : {SaveFormatting::Indented, SaveFormatting::None}) {
        for (const std::optional<std::string>& version :
             {std::optional<std::string>("0.1.0"), std::optional<std::string>()}) {
            for (bool withTestModule : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << (formatting == SaveFormatting::Indented ? "indented" : "compact")
                             << ", version " << version.value_or("none") << ", test module "
                             << withTestModule);
                SaveRoot root = data.BuildSaveRoot(withTestModule);
                // BuildSaveRoot is not given the version, so it is set here to match the one
                // handed to BuildSaveText below.
                root.appVersion = version;
                const std::string expected = TreeDump(root, formatting);
                EXPECT_EQ(data.BuildSaveText(version, formatting, withTestModule), expected);
                EXPECT_EQ(SaveJsonSerializer::Serialize(root, formatting), expected);
            }
        }
    }
}

// Blue is above 127, so a writer that went through a signed 8-bit type would give -56 instead of
// 200.
enum class Color : uint8_t { Red = 1, Blue = 200 };

// A module of every kind of saved value.
struct Sample {
    int32_t small = 0;
    int64_t big = 0;
    uint64_t huge = 0;
    float single = 0;
    double precise = 0;
    bool flag = false;
    Color color = Color::Red;
    std::string text;
    std::optional<std::string> maybe;
    std::vector<float> singles;
    std::vector<std::vector<bool>> grid;
    std::vector<std::string> texts;
    std::map<std::string, int32_t> counts;
    eng::Vec3 position{};
    eng::Quat rotation{};
    Modules::LevelingData leveling{};
    std::vector<Modules::SkinBuyState> skins;
    Modules::ChildLevelingData child{};
    std::map<Modules::ExploreAreaId, bool> areas;
    int32_t checked = 0;
};

// Built once on the first call and shared by the tree and text passes. Registration order matters:
// failed fields are compared by index with a case's refused list, so that list has to follow the
// order here, as in text, texts, counts, checked.
const SaveModuleSchema<Sample>& SampleSchema() {
    static const SaveModuleSchema<Sample> schema = [] {
        SaveModuleSchema<Sample> s("Sample");
        s.Field("small", &Sample::small)
            .Field("big", &Sample::big)
            .Field("huge", &Sample::huge)
            .Field("single", &Sample::single)
            .Field("precise", &Sample::precise)
            .Field("flag", &Sample::flag)
            .Field("color", &Sample::color)
            .Field("text", &Sample::text)
            .Field("maybe", &Sample::maybe)
            .Field("singles", &Sample::singles)
            .Field("grid", &Sample::grid)
            .Field("texts", &Sample::texts)
            .Field("counts", &Sample::counts)
            .Field("position", &Sample::position)
            .Field("rotation", &Sample::rotation)
            .Field("leveling", &Sample::leveling)
            .Field("skins", &Sample::skins)
            .Field("child", &Sample::child)
            .Field("areas", &Sample::areas)
            .Field<int32_t>("checked", &Sample::checked,
                            [](int32_t& v) -> std::optional<std::string> {
                                // A throw refuses the field, while a returned message keeps it and
                                // reports a correction: -1 is refused, 25 is written as 10 with
                                // "clamped", and 0 to 10 pass untouched.
                                if (v < 0) throw SaveJsonException("negative");
                                if (v > 10) {
                                    v = 10;
                                    return "clamped";
                                }
                                return std::nullopt;
                            });
        // A field computed by a getter instead of read from a member. Widening comes before the
        // minus sign because the lowest int32_t, -2147483648, has no positive counterpart in 32
        // bits; in 64 bits it becomes 2147483648. The setter does nothing, as this test only
        // writes.
        s.Field<int64_t>(
            "negated", [](const Sample& m) { return -static_cast<int64_t>(m.small); },
            [](Sample&, int64_t) {});
        return s;
    }();
    return schema;
}

// Each case's module written as text and into a tree gives the same bytes, the same fields
// written, refused and corrected; a refused field is left out whole, even one refused halfway
// through its value.
TEST(SaveTextWriter, EveryKindOfValueStreamsAsTheTreeDumpsIt) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::function<void(Sample&)> set;
        std::vector<std::string> refused;
    } cases[] = {
        {"defaults", [](Sample&) {}, {}},
        {"integer limits",
         [](Sample& s) {
             // The extremes catch a writer that narrows or changes sign: the largest uint64_t,
             // 18446744073709551615, does not fit in a signed 64-bit integer.
             s.small = std::numeric_limits<int32_t>::min();
             s.big = std::numeric_limits<int64_t>::min();
             s.huge = std::numeric_limits<uint64_t>::max();
             s.color = Color::Blue;
         },
         {}},
        {"floating-point forms",
         [inf](Sample& s) {
             s.single = 0.1f;
             s.precise = 1e20;
             // Covers the forms where float text tends to differ: whole numbers, negative zero,
             // the largest float, the smallest subnormal (1e-45f) and large or small exponents.
             // Infinity and NaN have no JSON number form, so they are written as strings.
             s.singles = {1.0f,  -0.0f, 1e-5f, 3.4028235e38f, 1e-45f,       123456.79f,
                          1e16f, 2.5f,  inf,   -inf,          std::nanf("")};
             s.position = {1, -2.5f, 1e-7f};
             s.rotation = {0, 0, 0, 1};
         },
         {}},
        {"special doubles",
         [](Sample& s) { s.precise = -std::numeric_limits<double>::infinity(); },
         {}},
        {"text needing escapes",
         [](Sample& s) {
             // JSON requires escapes for the quote, the backslash and characters below 0x20, but
             // not for the slash or 0x7f, so both writers must also agree on what to leave alone.
             s.text = "quote \" backslash \\ slash / tab \t newline \n \x01\x1f\x7f done";
             // Holds two-, three- and four-byte UTF-8 sequences, which must pass through the same
             // way in both writers.
             s.maybe = "\xD0\x9C\xD1\x8B\xD1\x88\xD1\x8C \xE2\x80\x94 \xF0\x9F\x90\xAD";
             // Map keys need the same escaping as values, and an empty key is still a key.
             s.counts = {{"", 0}, {"a\"b", 1}, {"\b\f\r", -1}};
         },
         {}},
        {"empty and nested containers",
         [](Sample& s) {
             // Empty lists on both sides of a filled one test the commas and line breaks around
             // containers without elements.
             s.grid = {{}, {true, false}, {}};
             s.texts = {""};
             s.skins = {{}, {Modules::SkinType::Gold, true}};
         },
         {}},
        {"records leave default members out",
         [](Sample& s) {
             // The middle member is zero, its type's default, so it is left out while 3 and 120
             // are written.
             s.leveling = {3, 0, 120};
             s.child.xpPerc = 45.5f;
             s.child.curStage = 2;
             s.child.curExp = 900;  // obsolete: left out
             s.areas = {{Modules::ExploreAreaId::ForestArea1, true},
                        {static_cast<Modules::ExploreAreaId>(77), false}};
         },
         {}},
        {"a corrected field is written as corrected", [](Sample& s) { s.checked = 25; }, {}},
        {"refused fields are left out whole",
         [](Sample& s) {
             s.checked = -1;
             // The bad string follows a good one, so "fine" may already be streamed when the field
             // is refused; the writer has to take back the key and the started array. 0xC3 needs a
             // continuation byte after it, and 0xFF in the map below never occurs in UTF-8.
             s.texts = {"fine", "broken \xC3", "after"};
             s.counts = {{"ok", 1}, {"bad \xFF", 2}};
             // Shaped like a three-byte sequence, but it encodes a surrogate, which UTF-8 forbids;
             // checking lead and continuation bytes alone would let it through.
             s.text = "\xED\xA0\x80";
         },
         {"text", "texts", "counts", "checked"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sample sample;
        c.set(sample);
        JsonValue tree = JsonValue::object();
        // The tree is filled once per case and dumped in both layouts below.
        const ModuleWriteResult fromTree = SampleSchema().WriteFields(sample, tree);
        for (bool indented : {true, false}) {
            // A new writer for each layout, so that Text() holds this pass alone.
            SaveJsonWriter writer(indented);
            const ModuleWriteResult fromText = SampleSchema().WriteFieldsText(sample, writer);
            EXPECT_EQ(writer.Text(), tree.dump(indented ? 2 : -1));
            EXPECT_EQ(fromText.writtenFields, fromTree.writtenFields);
            // ASSERT stops the test here because the loop below indexes both lists and would read
            // past the end of a shorter one.
            ASSERT_EQ(fromText.failedFields.size(), fromTree.failedFields.size());
            for (size_t i = 0; i < fromText.failedFields.size(); ++i) {
                EXPECT_EQ(fromText.failedFields[i].field, c.refused[i]);
                EXPECT_EQ(fromText.failedFields[i].message, fromTree.failedFields[i].message);
            }
            // All passes share one sample, so a clamp stored back into it, 25 becoming 10, would
            // leave the text passes nothing to correct and fail here.
            EXPECT_EQ(fromText.correctedFields.size(), fromTree.correctedFields.size());
        }
    }
}

// Documents read from files, with values no module writes, serialise as the tree dumps them.
TEST(SaveTextWriter, ParsedDocumentsSerialiseAsTheTreeDumpsThem) {
    // Results are compared with the tree's dump and not with these source strings, since spellings
    // such as 1E-7 may come out differently. They cover null and empty modules, nested empty
    // arrays, both 64-bit extremes, an escaped NUL and a surrogate pair.
    const char* texts[] = {
        R"({"saveVersion":4,"appVersion":"1.2","modules":{}})",
        R"({"saveVersion":0,"modules":{"A":null,"B":{},"C":{"x":[],"y":{},"z":[[[]]]}}})",
        (R"({"saveVersion":-3,"modules":{"A":{"n":null,"f":1.5e300,"i":-9223372036854775808,)"
         R"("u":18446744073709551615,"e":1E-7,"s":"\u0000\ud83d\udc2d","b":[true,false,null]}}})"),
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const SaveRoot root = SaveJsonSerializer::Deserialize(text);
        for (SaveFormatting formatting : {SaveFormatting::Indented, SaveFormatting::None})
            EXPECT_EQ(SaveJsonSerializer::Serialize(root, formatting), TreeDump(root, formatting));
    }
    // Here modules is an array instead of an object, a shape the streamed form must also
    // reproduce.
    SaveRoot odd(2);
    odd.modules = JsonValue::array({1, 2});
    EXPECT_EQ(SaveJsonSerializer::Serialize(odd), TreeDump(odd, SaveFormatting::Indented));
}

// The version ends in a lone 0xC3, which starts a two-byte sequence and is not valid UTF-8 by
// itself. The document writer throws from its constructor, before any module can be added.
TEST(SaveTextWriter, AVersionThatIsNotUtf8IsRefusedAsBefore) {
    SaveRoot root;
    root.appVersion = "1.0 \xC3";
    EXPECT_THROW(SaveJsonSerializer::Serialize(root), SaveJsonException);
    EXPECT_THROW(SaveDocumentWriter(4, root.appVersion, SaveFormatting::Indented),
                 SaveJsonException);
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Json
