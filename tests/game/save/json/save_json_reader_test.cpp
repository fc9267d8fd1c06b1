#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "game/save/json/legacy/legacy_save_converter.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_reader.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "tests/game/save/json/nrbf_test_builder.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

// One object of `keys` distinct keys, or of `keys` array members.
std::string ManyKeys(size_t keys, bool asArray = false) {
    std::string text = asArray ? "[" : "{";
    for (size_t i = 0; i < keys; ++i) {
        if (i) text += ',';
        if (!asArray) text += "\"k" + std::to_string(i) + "\":";
        text += std::to_string(i % 10);
    }
    return text + (asArray ? "]" : "}");
}

// The shortest of three runs, so that a busy machine does not decide a comparison.
template <class F>
double MinSeconds(F run) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The reader builds the same values, in the same order, as the JSON library's own parser.
TEST(SaveJsonReader, ReadsWhatTheLibraryReads) {
    const char* const texts[] = {
        R"({"b":1,"a":[true,null,-2,3.5,"x\u00e9"],"c":{"d":{}}})",
        R"({"a":1,"b":2,"a":{"x":3}})",  // a repeated key replaces the value at its first place
        R"([[],{},[{"k":[1,2,{"k":null}]}]])",
        R"("text")",
        "18446744073709551615",
        R"({"a":1,"b":{"a":2,"a":3},"a":4})",
    };
    for (const char* text : texts) {
        const JsonValue expected = JsonValue::parse(text);
        const JsonValue read = ParseJsonText(text);
        EXPECT_EQ(read, expected) << text;
        EXPECT_EQ(read.dump(), expected.dump()) << text;
    }
}

TEST(SaveJsonReader, RefusesBrokenTextDeepNestingAndTooManyMembers) {
    const struct Case {
        std::string name;
        std::string text;
        std::string message;  // part of the reader's error
    } cases[] = {
        {"trailing text", R"({"a":1} x)", "parse error"},
        {"unterminated", R"({"a":)", "parse error"},
        {"invalid UTF-8", "\"\xff\"", "parse error"},
        {"nested too deeply", std::string(65, '[') + std::string(65, ']'), "MaxDepth of 64"},
        {"one key too many", ManyKeys(kMaxJsonMembers + 1), TooManyMembersMessage()},
        {"one member too many", ManyKeys(kMaxJsonMembers + 1, true), TooManyMembersMessage()},
        {"a million keys", ManyKeys(1'000'000), TooManyMembersMessage()},
    };
    for (const Case& c : cases) {
        try {
            ParseJsonText(c.text);
            ADD_FAILURE() << c.name << ": read";
        } catch (const SaveJsonReaderException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    EXPECT_EQ(TooManyMembersMessage(), "The save holds more than 262144 keys and array members.");
    EXPECT_EQ(ParseJsonText(ManyKeys(kMaxJsonMembers)).size(), kMaxJsonMembers);
}

// Keys are placed in constant time: a document of many keys reads in time proportional to its
// length. Four times the keys must not come near sixteen times the time, as a search over the
// earlier keys took (100,000 keys took seconds).
TEST(SaveJsonReader, ReadsManyKeysInLinearTime) {
    const std::string small = ManyKeys(30'000), large = ManyKeys(120'000);
    const double smallSeconds = MinSeconds([&] { ParseJsonText(small); });
    const double largeSeconds = MinSeconds([&] { ParseJsonText(large); });
    EXPECT_LT(largeSeconds, smallSeconds * 8 + 0.02);
}

TEST(SaveJsonReader, ObjectWriterKeepsFirstPlacesAndKnowsEarlierKeys) {
    JsonValue object = JsonValue::parse(R"({"a":1,"b":2})");
    JsonObjectWriter writer(object);
    writer["c"] = 3;
    writer["a"] = 10;
    EXPECT_EQ(object.dump(), R"({"a":10,"b":2,"c":3})");
    JsonValue notObject = 5;
    JsonObjectWriter second(notObject);
    second["x"] = true;
    EXPECT_EQ(notObject.dump(), R"({"x":true})");
}

std::vector<uint8_t> LegacyStreamOfFields(int count) {
    using testing::NrbfBuilder;
    std::vector<std::pair<std::string, NrbfBuilder::Writer>> fields;
    for (int i = 0; i < count; ++i)
        fields.emplace_back("f" + std::to_string(i), [i](NrbfBuilder& b) { b.BoxedInt32(i); });
    return NrbfBuilder::Stream({{"PlayerManager", fields}});
}

// A legacy stream whose one module holds many fields converts in time proportional to them.
TEST(SaveJsonReader, LegacyStreamOfManyFieldsConvertsInLinearTime) {
    const std::vector<uint8_t> small = LegacyStreamOfFields(15'000);
    const std::vector<uint8_t> large = LegacyStreamOfFields(60'000);
    std::optional<SaveRoot> root;
    const double smallSeconds =
        MinSeconds([&] { root = LegacySaveConverter::ConvertStream(small); });
    const double largeSeconds =
        MinSeconds([&] { root = LegacySaveConverter::ConvertStream(large); });
    ASSERT_TRUE(root);
    EXPECT_EQ(root->TryGetModule("PlayerManager")->size(), 60'000u);
    EXPECT_EQ((*root->TryGetModule("PlayerManager"))["f59999"], 59999);
    EXPECT_LT(largeSeconds, smallSeconds * 8 + 0.02);
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Json
