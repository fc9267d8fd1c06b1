/*
 * Pins down the text form of a SaveRoot through SaveJsonSerializer in both directions: exact
 * output, defaults for absent or null parts, and the rejections. Module contents are treated as
 * raw JSON here; no module schema takes part. Malformed input must fail in the throwing reader as
 * an engine exception with a telling message, and in the Try form as a plain false.
 */
#include <gtest/gtest.h>

#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

// The text is compared exactly, so key order is part of the format: version, app version, modules.
// Modules keep the order of their creation, which is why QuestManager stands before AdManager. An
// unset app version leaves no key, but a null inside a module is written out.
TEST(SaveDocument, NewDocumentIsVersionFourWithEmptyModules) {
    SaveRoot root;
    EXPECT_EQ(SaveJsonSerializer::Serialize(root),
              "{\n  \"saveVersion\": 4,\n  \"modules\": {}\n}");
    root.appVersion = "1.2.3";
    root.GetOrCreateModule("QuestManager")["isQuestArrowShowed"] = true;
    root.GetOrCreateModule("AdManager")["rewardedAdShowedTime"] = nullptr;
    EXPECT_EQ(SaveJsonSerializer::Serialize(root),
              "{\n  \"saveVersion\": 4,\n  \"appVersion\": \"1.2.3\",\n  \"modules\": {\n"
              "    \"QuestManager\": {\n      \"isQuestArrowShowed\": true\n    },\n"
              "    \"AdManager\": {\n      \"rewardedAdShowedTime\": null\n    }\n  }\n}");
    EXPECT_EQ(SaveJsonSerializer::Serialize(root, SaveFormatting::None),
              R"({"saveVersion":4,"appVersion":"1.2.3","modules":{"QuestManager":)"
              R"({"isQuestArrowShowed":true},"AdManager":{"rewardedAdShowedTime":null}}})");
}

// A missing saveVersion must read as 0 and not as the 4 that a new SaveRoot starts with; otherwise
// a legacy document would pass for a current one after one round trip.
TEST(SaveDocument, VersionZeroIsLeftOutAndReadsBackAsZero) {
    SaveRoot root = SaveJsonSerializer::CreateRoot(SaveRoot::LegacySaveVersion);
    std::string text = SaveJsonSerializer::Serialize(root);
    EXPECT_EQ(text, "{\n  \"modules\": {}\n}");
    SaveRoot read = SaveJsonSerializer::Deserialize(text);
    EXPECT_EQ(read.saveVersion, 0);
    EXPECT_FALSE(read.appVersion.has_value());
}

TEST(SaveDocument, NullModulesAndNullModuleValues) {
    SaveRoot root = SaveJsonSerializer::Deserialize(R"({"saveVersion":4,"modules":null})");
    EXPECT_TRUE(root.modules.is_object());
    EXPECT_TRUE(root.modules.empty());

    // A null module counts as absent for TryGetModule, and the unknown top-level key "other" is
    // tolerated.
    root = SaveJsonSerializer::Deserialize(
        R"({"saveVersion":4,"appVersion":null,"modules":{"PlayerManager":null,"X":{"a":1}},"other":5})");
    EXPECT_FALSE(root.appVersion.has_value());
    EXPECT_EQ(root.TryGetModule("PlayerManager"), nullptr);
    EXPECT_EQ(root.TryGetModule("Missing"), nullptr);
    ASSERT_NE(root.TryGetModule("X"), nullptr);
    EXPECT_EQ(root.TryGetModule("x"), nullptr);  // names compare exactly
    JsonValue& created = root.GetOrCreateModule("PlayerManager");
    EXPECT_TRUE(created.is_object());
    // Comparing addresses shows that the null was replaced inside the document and that the caller
    // got the stored module, not a detached copy.
    EXPECT_EQ(root.TryGetModule("PlayerManager"), &created);
}

// Every way a local file can fail to be a document, with the outcome the reader gives.
TEST(SaveDocument, RejectedInputs) {
    struct Case {
        const char* text;
        const char* messagePart;
    };
    // Text without any characters and text of only white space give different messages. The
    // version 4294967296 is 2^32, one past what 32 bits can hold; cut to 32 bits it would turn
    // into 0, the legacy version, so it must be refused.
    const Case cases[] = {
        {"", "Json string is null or empty"},
        {"null", "Deserialized SaveRoot is null"},
        {"  \n", "Deserialized SaveRoot is null"},
        {R"({"saveVersion":4,"modules":{"PlayerManager":{"curLocation":1})", "parse error"},
        {R"({"saveVersion":4,"modules":{}} trailing)", "parse error"},
        {R"({"saveVersion":"4","modules":{}})", "System.Int32"},
        {R"({"saveVersion":null,"modules":{}})", "System.Int32"},
        {R"({"saveVersion":4294967296,"modules":{}})", "System.Int32"},
        {R"({"saveVersion":4,"appVersion":5,"modules":{}})", "System.String"},
        {R"({"saveVersion":4,"modules":[]})", "SaveRoot.modules"},
        {R"({"saveVersion":4,"modules":{"PlayerManager":7}})", "PlayerManager"},
        {"[1,2]", "SaveRoot"},
    };
    for (const Case& c : cases) {
        // Each input goes through both entry points, which keeps the Try form from accepting
        // something that the throwing form rejects.
        try {
            SaveJsonSerializer::Deserialize(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const eng::EngineException& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos)
                << c.text << " -> " << e.what();
        }
        SaveRoot ignored;
        EXPECT_FALSE(SaveJsonSerializer::TryDeserialize(c.text, ignored)) << c.text;
    }
    // The loop above sees failures only as EngineException; the derived type is caught here to
    // reach the parameter name.
    try {
        SaveJsonSerializer::Deserialize("");
    } catch (const SaveArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "json");
    }
}

TEST(SaveDocument, NestingDeeperThanTheLimitIsRefusedBeforeParsing) {
    // The brackets are balanced, so depth is the only thing wrong with this text. A parser that
    // recursed 100000 levels could exhaust the stack instead of reporting an error.
    std::string deep = R"({"saveVersion":4,"modules":{"M":{"f":)";
    deep += std::string(100000, '[') + std::string(100000, ']') + "}}}";
    EXPECT_THROW(SaveJsonSerializer::Deserialize(deep), SaveJsonReaderException);
    // The three enclosing objects and 60 arrays make 63 levels, which must still be accepted.
    std::string withinLimit =
        R"({"modules":{"M":{"f":)" + std::string(60, '[') + std::string(60, ']') + "}}}";
    EXPECT_NO_THROW(SaveJsonSerializer::Deserialize(withinLimit));
    // Brackets inside strings do not count.
    std::string inString = R"({"modules":{"M":{"f":")" + std::string(200, '[') + "\"}}}";
    EXPECT_NO_THROW(SaveJsonSerializer::Deserialize(inString));
}

// The list mixes types and the version stays 3, so reading neither interprets fields nor upgrades
// the document. The value 0.25 has an exact binary form and prints back with the same digits.
TEST(SaveDocument, FieldValuesStayRawAndWriteBackUnchanged) {
    const std::string text =
        "{\n  \"saveVersion\": 3,\n  \"modules\": {\n    \"FamilyManager\": {\n"
        "      \"weird\": [\n        1,\n        \"two\",\n        null,\n        {\n"
        "          \"k\": 0.25\n        }\n      ]\n    }\n  }\n}";
    SaveRoot root = SaveJsonSerializer::Deserialize(text);
    EXPECT_EQ(root.saveVersion, 3);
    EXPECT_EQ(SaveJsonSerializer::Serialize(root), text);
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Json
