/*
 * Feeds raw payload bytes to CloudSaveData::Read, checks the state, reason and root that come out,
 * and then checks how two saves are ranked by progress. Doc builds the JSON text and Bytes turns
 * it into a payload, while Root takes the shorter way through the deserializer to make local saves
 * for the comparisons. The expected reasons in the table show at which step a payload is stopped:
 * decoding, version, shape, migration or values. The last test lets local progress replace a Ready
 * cloud copy, but not one with a newer version.
 */
#include <gtest/gtest.h>

#include "game/save/json/cloud/cloud_save_data.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

using State = CloudSaveData::State;

std::vector<uint8_t> Bytes(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Both fragments are pasted in as raw JSON, so a string value must bring its own quotes. An empty
// fragment leaves out its whole module: Doc(1, "", "") gives {"saveVersion":1,"modules":{}}.
std::string Doc(int version, const std::string& leveling, const std::string& playTime) {
    std::string modules;
    if (!leveling.empty()) modules += R"("PlayerManager":{"levelingData":)" + leveling + "}";
    if (!playTime.empty()) {
        if (!modules.empty()) modules += ",";
        modules += R"("ServiceManager":{"totalPlayTimeSeconds":)" + playTime + "}";
    }
    return R"({"saveVersion":)" + std::to_string(version) + R"(,"modules":{)" + modules + "}}";
}

// Version 4 is what migration ends at, so these roots need no step. Going past Read lets a test
// hold a root with bad values, such as a play time of -1.
SaveRoot Root(const std::string& leveling, const std::string& playTime) {
    return SaveJsonSerializer::Deserialize(Doc(4, leveling, playTime));
}

// The rows also fix the order of the checks. Version 7 without modules is VersionTooNew, so the
// version is judged before the shape. Version -1 with empty modules is Protected although it has
// no play time, so migration runs before the values are judged.
TEST(CloudSaveData, PayloadJudgement) {
    struct Case {
        std::string payload;
        State state;
        std::string reason;  // exact, or a part of the parser's message when it ends in "*"
    };
    const std::string ok = Doc(4, R"({"curLevel":3,"curExp":10.5})", "100.0");
    // In the two UTF-8 rows the bytes 0 to 5 are {"a":" and the bad sequence starts at index 6.
    // The version must be a JSON integer, so "4" and 4.0 are refused. The largest unsigned 64-bit
    // value must still read as too new and not wrap to a negative number, while -3000000000 does
    // not fit in 32 bits and is Corrupt, unlike -1.
    const Case cases[] = {
        {"", State::Corrupt, CloudSaveData::kNoPayloadReason},
        {"\xEF\xBB\xBF" + ok, State::Ready, ""},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" + ok, State::Ready, ""},
        {Doc(1, R"({"curLevel":3})", "5"), State::Ready, ""},
        {"{\"a\":\"\xC3\x28\"}", State::Corrupt, "Invalid UTF-8 byte sequence at index 6."},
        {"{\"a\":\"\xED\xA0\x80\"}", State::Corrupt, "Invalid UTF-8 byte sequence at index 6."},
        {"not json", State::Corrupt, "parse error*"},
        {"[1]", State::Corrupt, "not an object*"},
        {R"({"saveVersion":7})", State::VersionTooNew, "Unsupported save version 7."},
        {R"({"saveVersion":18446744073709551615})", State::VersionTooNew,
         "Unsupported save version 18446744073709551615."},
        {R"({"saveVersion":"4","modules":{}})", State::Corrupt, CloudSaveData::kNotSaveRootReason},
        {R"({"saveVersion":4.0,"modules":{}})", State::Corrupt, CloudSaveData::kNotSaveRootReason},
        {R"({"modules":{}})", State::Corrupt, CloudSaveData::kNotSaveRootReason},
        {R"({"saveVersion":4,"modules":[]})", State::Corrupt, CloudSaveData::kNotSaveRootReason},
        {R"({"saveVersion":-3000000000,"modules":{}})", State::Corrupt, "System.Int32*"},
        {R"({"saveVersion":4,"modules":{"X":5}})", State::Corrupt, "SaveRoot.modules*"},
        {R"({"saveVersion":-1,"modules":{}})", State::Protected,
         "Cloud migration failed: Cloud save migration was rejected."},
        {Doc(1, "", "") + "", State::Corrupt, CloudSaveData::kInvalidPlayTimeReason},
        {Doc(4, R"({"curLevel":3})", ""), State::Corrupt, CloudSaveData::kInvalidPlayTimeReason},
        {Doc(4, R"({"curLevel":0})", "10"), State::Corrupt, CloudSaveData::kInvalidProgressReason},
        {Doc(4, R"({"curLevel":3,"curExp":-1})", "10"), State::Corrupt,
         CloudSaveData::kInvalidProgressReason},
        {Doc(4, R"({"curLevel":3,"curExp":"NaN"})", "10"), State::Corrupt,
         CloudSaveData::kInvalidProgressReason},
        {Doc(4, R"({"curLevel":3.0})", "10"), State::Corrupt,
         CloudSaveData::kInvalidProgressReason},
        {Doc(4, R"({"curLevel":3,"curExp":1,"maxExp":"x"})", "10"), State::Corrupt,
         CloudSaveData::kInvalidProgressReason},
        {Doc(4, R"({"curLevel":3})", "-1"), State::Corrupt, CloudSaveData::kInvalidPlayTimeReason},
        {Doc(4, R"({"curLevel":3})", R"("Infinity")"), State::Corrupt,
         CloudSaveData::kInvalidPlayTimeReason},
    };
    for (const Case& c : cases) {
        CloudSaveData data = CloudSaveData::Read(Bytes(c.payload));
        EXPECT_EQ(data.Status(), c.state) << c.payload;
        // An empty expected reason means that no reason is set at all. Comparing through
        // value_or("") would let a present but empty reason pass.
        if (c.reason.empty()) {
            EXPECT_FALSE(data.Reason().has_value())
                << c.payload << ": " << data.Reason().value_or("");
        } else if (c.reason.back() == '*') {
            // The star is cut off and the rest may stand anywhere in the message, so "parse
            // error*" does not depend on the parser's prefix or position details.
            EXPECT_NE(data.Reason().value_or("").find(c.reason.substr(0, c.reason.size() - 1)),
                      std::string::npos)
                << c.payload << ": " << data.Reason().value_or("");
        } else {
            EXPECT_EQ(data.Reason().value_or(""), c.reason) << c.payload;
        }
        // A root is kept once the document could be read as a save, even if its progress or play
        // time was then refused. Such Corrupt rows are told apart by the start of their reason.
        EXPECT_EQ(data.Root().has_value(), c.state == State::Ready || c.state == State::Protected ||
                                               c.reason.rfind("Missing or invalid", 0) == 0)
            << c.payload;
    }
}

TEST(CloudSaveData, ReadyPayloadCarriesPlayTimeAndMigrationFlag) {
    CloudSaveData data = CloudSaveData::Read(Bytes(Doc(2, R"({"curLevel":3})", "42.5")));
    // Stops the test here on failure, because the root is dereferenced below.
    ASSERT_EQ(data.Status(), State::Ready);
    EXPECT_TRUE(data.WasMigrated());
    EXPECT_EQ(data.PlayTime(), 42.5);
    EXPECT_EQ(data.Root()->saveVersion, 4);
}

TEST(CloudSaveData, MigrationFailuresProtectThePayload) {
    // Stands in for the migration that Read would run. The return type is spelled out because a
    // body that just throws would be deduced as void.
    auto throwing = [](SaveRoot&) -> std::pair<bool, bool> {
        throw SaveJsonException("bad stage");
    };
    // The payload is already at version 4, yet the migration function is still called, as its
    // exception text shows up in the reason.
    CloudSaveData data = CloudSaveData::Read(Bytes(Doc(4, R"({"curLevel":3})", "1")), throwing);
    EXPECT_EQ(data.Status(), State::Protected);
    EXPECT_EQ(data.Reason(), "Cloud migration failed: bad stage");
    EXPECT_TRUE(data.Root().has_value());
    // Expiry changes the state and puts its own sentence before the old reason, so the cause of
    // the failure stays readable.
    data.ExpireProtection();
    EXPECT_EQ(data.Status(), State::Corrupt);
    EXPECT_EQ(
        data.Reason(),
        "Cloud migration protection expired after 30 days. Cloud migration failed: bad stage");

    // Here the regular migration runs and fails on a stage that is text. A failing step must
    // protect the payload just like the injected exception does.
    CloudSaveData stepThrows = CloudSaveData::Read(
        Bytes(R"({"saveVersion":3,"modules":{"FamilyManager":{"children":[{"curStage":"x"}]}}})"));
    EXPECT_EQ(stepThrows.Status(), State::Protected);
}

TEST(CloudSaveData, ProgressOrderIsLevelThenExperienceThenPlayTime) {
    SaveRoot level5 = Root(R"({"curLevel":5,"curExp":1})", "10");
    // Ahead in experience and play time but one level lower, so it loses if the level is compared
    // first.
    SaveRoot level4 = Root(R"({"curLevel":4,"curExp":900})", "9000");
    SaveRoot moreExp = Root(R"({"curLevel":5,"curExp":2})", "1");
    SaveRoot played100 = Root(R"({"curLevel":5,"curExp":2})", "100");
    SaveRoot played200 = Root(R"({"curLevel":5,"curExp":2})", "200");
    // A missing play time and a bad one are treated differently: this root still has progress and
    // ties with played100, while the -1 below makes the whole root incomparable.
    SaveRoot noPlayTime = Root(R"({"curLevel":5,"curExp":2})", "");
    SaveRoot invalid = Root(R"({"curLevel":3})", "-1");

    EXPECT_EQ(CloudSaveData::TryCompareProgress(&level5, &level4), 1);
    EXPECT_EQ(CloudSaveData::TryCompareProgress(&level4, &level5), -1);
    EXPECT_EQ(CloudSaveData::TryCompareProgress(&moreExp, &level5), 1);
    EXPECT_EQ(CloudSaveData::TryCompareProgress(&played200, &played100), 1);
    EXPECT_EQ(CloudSaveData::TryCompareProgress(&played100, &noPlayTime), 0);
    EXPECT_FALSE(CloudSaveData::TryCompareProgress(&invalid, &level5).has_value());
    EXPECT_FALSE(CloudSaveData::TryGetProgress(&invalid).has_value());
    EXPECT_FALSE(CloudSaveData::TryGetPlayTime(&invalid).has_value());
    EXPECT_FALSE(CloudSaveData::TryGetProgress(nullptr).has_value());
    auto progress = CloudSaveData::TryGetProgress(&noPlayTime);
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->level, 5);
    EXPECT_EQ(progress->experience, 2.0f);
}

TEST(CloudSaveData, OnlyAReadyPayloadMayBeReplacedByEqualOrBetterLocalProgress) {
    CloudSaveData cloud = CloudSaveData::Read(Bytes(Doc(4, R"({"curLevel":5,"curExp":2})", "100")));
    ASSERT_EQ(cloud.Status(), State::Ready);
    // More play time cannot make up for less experience: 500 against 100 seconds does not help
    // when experience is 1 against 2.
    SaveRoot behind = Root(R"({"curLevel":5,"curExp":1})", "500");
    SaveRoot equal = Root(R"({"curLevel":5,"curExp":2})", "100");
    SaveRoot ahead = Root(R"({"curLevel":6})", "1");
    SaveRoot noPlayTime = Root(R"({"curLevel":9})", "");
    EXPECT_FALSE(cloud.CanReplaceWith(&behind));
    EXPECT_TRUE(cloud.CanReplaceWith(&equal));
    EXPECT_TRUE(cloud.CanReplaceWith(&ahead));
    // Level 9 would win the comparison, but a local save without a play time may not replace the
    // cloud copy.
    EXPECT_FALSE(cloud.CanReplaceWith(&noPlayTime));

    CloudSaveData newer = CloudSaveData::Read(Bytes(R"({"saveVersion":9})"));
    EXPECT_FALSE(newer.CanReplaceWith(&ahead));
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Json
