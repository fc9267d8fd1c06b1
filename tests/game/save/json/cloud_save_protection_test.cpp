/*
 * Checks how CloudSaveProtection::Apply remembers payloads whose migration failed and ends their
 * protection after 30 days. The history is JSON under one preference key, mapping account to
 * payload hash to the tick count of the first sight. ApplyAt reads a payload afresh and applies
 * the protection at a chosen time, so what carries over from one call to the next is the
 * preference store. The tests move the time forward, change the account or plant a damaged
 * history, and then look at the data's state and the stored text.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/save/json/cloud/cloud_save_protection.hpp"
#include "game/save/json/cloud/save_digest.hpp"
#include "game/save/json/save_exceptions.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

using namespace std::chrono;
using State = CloudSaveData::State;

// A fixed midnight in UTC keeps the expected ticks and day limits independent of the real clock.
const system_clock::time_point kNow = sys_days{year{2024} / 6 / 1};
const std::string kKey(CloudSaveProtection::preferenceKey);

std::vector<uint8_t> Bytes(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty store.
class CloudSaveProtectionTest : public ::testing::Test {
  protected:
    // A payload whose migration is refused: a version without a migration step.
    const std::vector<uint8_t> protectedPayload = Bytes(R"({"saveVersion":-1,"modules":{}})");
    const std::vector<uint8_t> readyPayload =
        Bytes(R"({"saveVersion":4,"modules":{"PlayerManager":{"levelingData":{"curLevel":2}},)"
              R"("ServiceManager":{"totalPlayTimeSeconds":1.0}}})");
    InMemoryPreferenceStore store;

    // Apply gets the raw bytes for the hash and a pointer to the parsed data, whose state it may
    // change from Protected to Corrupt before it is returned.
    CloudSaveData ApplyAt(system_clock::time_point now, const std::vector<uint8_t>& payload,
                          const std::string& account = "player-1") {
        CloudSaveData data = CloudSaveData::Read(payload);
        CloudSaveProtection::Apply(store, account, now, {{payload, &data}});
        return data;
    }
    std::string Hash(const std::vector<uint8_t>& payload) const { return Sha256Base64(payload); }
};

// A digest of 32 bytes becomes 44 Base64 characters, the last one being padding.
TEST_F(CloudSaveProtectionTest, DigestIsBase64OfSha256) {
    EXPECT_EQ(Sha256Base64(Bytes("")), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    EXPECT_EQ(Sha256Base64(Bytes("abc")), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

TEST_F(CloudSaveProtectionTest, ProtectionLastsThirtyDaysFromFirstSight) {
    CloudSaveData first = ApplyAt(kNow, protectedPayload);
    EXPECT_EQ(first.Status(), State::Protected);
    EXPECT_EQ(store.saveCount, 1);
    JsonValue history = JsonValue::parse(store.values.at(kKey));
    const int64_t firstSeen = CloudSaveProtection::ToTicks(kNow);
    EXPECT_EQ(history["player-1"][Hash(protectedPayload)], firstSeen);
    // The stored text is pinned too, with an indent of two.
    EXPECT_EQ(store.values.at(kKey), history.dump(2));

    CloudSaveData day29 = ApplyAt(kNow + hours(24 * 29), protectedPayload);
    EXPECT_EQ(day29.Status(), State::Protected);
    EXPECT_EQ(store.saveCount, 1);  // nothing changed, nothing written

    // The limit itself counts as expired: exactly 720 hours after the first sight the payload is
    // Corrupt.
    CloudSaveData day30 = ApplyAt(kNow + hours(24 * 30), protectedPayload);
    EXPECT_EQ(day30.Status(), State::Corrupt);
    EXPECT_EQ(day30.Reason()->rfind(CloudSaveData::kProtectionExpiredReason, 0), 0u);
    // The first sight stays stored after expiry. If it were dropped or renewed, the same payload
    // would be protected again on the next call.
    EXPECT_EQ(JsonValue::parse(store.values.at(kKey))["player-1"][Hash(protectedPayload)],
              firstSeen);
}

TEST_F(CloudSaveProtectionTest, HashCoversTheBytesAsReceivedIncludingTheMark) {
    std::vector<uint8_t> marked = Bytes("\xEF\xBB\xBF");
    // The mark is skipped when parsing, so both payloads hold the same document, but their hashes
    // differ and only the marked one may be found.
    marked.insert(marked.end(), protectedPayload.begin(), protectedPayload.end());
    CloudSaveData data = ApplyAt(kNow, marked);
    EXPECT_EQ(data.Status(), State::Protected);
    JsonValue history = JsonValue::parse(store.values.at(kKey));
    EXPECT_TRUE(history["player-1"].contains(Hash(marked)));
    EXPECT_FALSE(history["player-1"].contains(Hash(protectedPayload)));
}

TEST_F(CloudSaveProtectionTest, OnlyProtectedCandidatesAreRememberedAndTheKeyGoesWithTheLast) {
    ApplyAt(kNow, protectedPayload, "player-1");
    ApplyAt(kNow, protectedPayload, "player-2");
    // A call keeps just the protected candidates it was given, so a Ready payload clears what was
    // stored for player-1. The entry of player-2 must survive, as accounts are independent.
    CloudSaveData ready = ApplyAt(kNow + hours(1), readyPayload, "player-1");
    EXPECT_EQ(ready.Status(), State::Ready);
    JsonValue history = JsonValue::parse(store.values.at(kKey));
    EXPECT_FALSE(history.contains("player-1"));
    EXPECT_TRUE(history.contains("player-2"));
    ApplyAt(kNow + hours(2), readyPayload, "player-2");
    EXPECT_FALSE(store.HasKey(kKey));
    // With nothing stored and nothing to remember, a further call must not save the preferences.
    int saves = store.saveCount;
    ApplyAt(kNow + hours(3), readyPayload, "player-2");
    EXPECT_EQ(store.saveCount, saves);
}

TEST_F(CloudSaveProtectionTest, UnreadableHistoryStartsANewPeriod) {
    // Covers text that does not parse, a root that is no object, a time that is no number and an
    // account that is no object.
    for (const char* stored :
         {"not json", "[]", R"({"player-1":{"h":"x"}})", R"({"player-1":5})"}) {
        store.values[kKey] = stored;
        // Created inside the loop so that each damaged history has to cause its own warning.
        eng::LogCapture log;
        CloudSaveData data = ApplyAt(kNow, protectedPayload);
        EXPECT_TRUE(
            log.Contains(CloudSaveProtection::kInvalidHistoryWarning, eng::LogType::Warning))
            << stored;
        EXPECT_EQ(JsonValue::parse(store.values.at(kKey))["player-1"][Hash(protectedPayload)],
                  CloudSaveProtection::ToTicks(kNow));
    }
}

TEST_F(CloudSaveProtectionTest, FutureOrZeroFirstSightRestartsAtNow) {
    JsonValue history;
    // A first sight 90 days ahead, as after a clock change, would stretch the protection to 120
    // days if it were kept.
    history["player-1"][Hash(protectedPayload)] =
        CloudSaveProtection::ToTicks(kNow + hours(24 * 90));
    store.values[kKey] = history.dump(2);
    CloudSaveData data = ApplyAt(kNow, protectedPayload);
    EXPECT_EQ(data.Status(), State::Protected);
    EXPECT_EQ(JsonValue::parse(store.values.at(kKey))["player-1"][Hash(protectedPayload)],
              CloudSaveProtection::ToTicks(kNow));
}

TEST_F(CloudSaveProtectionTest, AccountIsRequiredAndClearRemovesTheHistory) {
    CloudSaveData data = CloudSaveData::Read(protectedPayload);
    // A plain try block is used because both the message and the parameter name are checked. FAIL
    // ends the test if nothing is thrown.
    try {
        CloudSaveProtection::Apply(store, "", kNow, {{protectedPayload, &data}});
        FAIL();
    } catch (const SaveArgumentException& e) {
        EXPECT_STREQ(e.what(), "Cloud protection requires an account.");
        EXPECT_EQ(e.ParamName(), "accountId");
    }
    ApplyAt(kNow, protectedPayload);
    CloudSaveProtection::Clear(store);
    EXPECT_FALSE(store.HasKey(kKey));
}

TEST_F(CloudSaveProtectionTest, TicksCountFromTheYearOne) {
    // Ticks are 100 nanoseconds long. From the year 1 to the Unix epoch there are 719162 days of
    // 864000000000 ticks, which gives the expected number.
    EXPECT_EQ(CloudSaveProtection::ToTicks(system_clock::time_point{}), 621355968000000000LL);
    EXPECT_EQ(CloudSaveProtection::protectionTicks, 30LL * 864000000000LL);
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Json
