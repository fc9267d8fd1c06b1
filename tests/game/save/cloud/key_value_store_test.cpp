/*
 * Checks the simulated key-value store on its own, without a save client. Values live in one JSON
 * file per user, so tests read or replace that file to see what was stored or to plant unusual
 * content. Settings choose the user, the account state, the delay and the outcome of a
 * synchronisation. Answers and quota notices arrive while frames are stepped, so tests look both
 * before and after stepping.
 */
#include "engine/platform/key_value_store.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "tests/game/save/cloud/cloud_fixture.hpp"

namespace cloud_testing {
namespace {

using eng::platform::KeyValueStore;

class KeyValueStoreTest : public CloudTest {
  protected:
    // Returns an empty optional when no answer came within the given frames, which keeps silence
    // apart from a reported failure.
    std::optional<bool> SynchronizeNow(int frames = 600) {
        std::optional<bool> result;
        KeyValueStore::Synchronize([&](bool ok) { result = ok; });
        StepUntil([&] { return result.has_value(); }, frames);
        return result;
    }
};

TEST_F(KeyValueStoreTest, ValuesPersistInTheUsersFile) {
    ASSERT_TRUE(KeyValueStore::IsAvailable());
    EXPECT_FALSE(KeyValueStore::HasKey("SaveData"));
    EXPECT_FALSE(KeyValueStore::GetString("SaveData"));
    ASSERT_TRUE(KeyValueStore::SetString("SaveData", "{\"a\": 1}"));
    ASSERT_TRUE(KeyValueStore::SetString("Other", "x"));
    EXPECT_EQ(KeyValueStore::GetString("SaveData"), "{\"a\": 1}");
    // Read from disk and not through the store, to show that the value was really written under
    // the default user's name.
    Json file = Json::parse(ReadFile(kvFolder / "kv-user.json"));
    EXPECT_EQ(file["SaveData"], "{\"a\": 1}");

    ASSERT_TRUE(KeyValueStore::RemoveKey("SaveData"));
    EXPECT_FALSE(KeyValueStore::HasKey("SaveData"));
    EXPECT_EQ(KeyValueStore::GetString("Other"), "x");

    // Another user sees nothing of it.
    Configure({{"kvStore", {{"userId", "someone-else"}}}});
    EXPECT_FALSE(KeyValueStore::HasKey("Other"));
}

TEST_F(KeyValueStoreTest, AValueThatIsNotAStringIsPresentButUnreadable) {
    WriteFile(kvFolder / "kv-user.json", R"({"SaveData": 42})");
    // Present but unreadable must differ from absent, or a caller could take damaged data for an
    // empty cloud. A file that is not JSON at all counts as having no keys.
    EXPECT_TRUE(KeyValueStore::HasKey("SaveData"));
    EXPECT_FALSE(KeyValueStore::GetString("SaveData"));
    WriteFile(kvFolder / "kv-user.json", "not json");
    EXPECT_FALSE(KeyValueStore::HasKey("SaveData"));
}

TEST_F(KeyValueStoreTest, AccountStatesAndUnsafeUsersKeepTheStoreClosed) {
    struct Case {
        Json settings;
        bool available;
        KeyValueStore::AccountStatus status;
    } cases[] = {
        {{{"available", false}}, false, KeyValueStore::AccountStatus::CouldNotDetermine},
        {{{"accountStatus", "noAccount"}}, true, KeyValueStore::AccountStatus::NoAccount},
        {{{"accountStatus", "restricted"}}, true, KeyValueStore::AccountStatus::Restricted},
        {{{"accountStatus", "couldNotDetermine"}},
         true,
         KeyValueStore::AccountStatus::CouldNotDetermine},
        {{{"userId", "../../etc/passwd"}}, false, KeyValueStore::AccountStatus::Available},
        {{{"userId", ".."}}, false, KeyValueStore::AccountStatus::Available},
        {{{"userId", "a/b"}}, false, KeyValueStore::AccountStatus::Available},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.dump());
        Configure({{"kvStore", c.settings}});
        EXPECT_EQ(KeyValueStore::IsAvailable(), c.available);
        // The status is compared only for available stores, so the status in the other rows is not
        // checked.
        if (c.available) {
            EXPECT_EQ(KeyValueStore::ActiveUser()->status, c.status);
            EXPECT_TRUE(KeyValueStore::ActiveUser()->id.empty());
        }
        EXPECT_FALSE(KeyValueStore::SetString("SaveData", "x"));
        EXPECT_FALSE(KeyValueStore::HasKey("SaveData"));
        EXPECT_EQ(SynchronizeNow(), std::optional<bool>(false));
    }
    // None of the refused writes got as far as creating the folder.
    EXPECT_FALSE(fs::exists(kvFolder));
}

TEST_F(KeyValueStoreTest, SynchronisationAnswersAfterItsDelayWithTheConfiguredOutcome) {
    Configure({{"kvStore", {{"delay", 0.5}}}});
    std::optional<bool> result;
    KeyValueStore::Synchronize([&](bool ok) { result = ok; });
    // 29 frames are about 0.48 s and 31 about 0.52 s, so the answer must fall around the 0.5 s
    // delay without depending on the exact frame.
    Frames(29);
    EXPECT_FALSE(result);
    Frames(2);
    EXPECT_EQ(result, true);

    Configure({{"kvStore", {{"synchronize", "failure"}}}});
    EXPECT_EQ(SynchronizeNow(), false);
    Configure({{"kvStore", {{"synchronize", "never"}}}});
    EXPECT_EQ(SynchronizeNow(300), std::nullopt);
}

TEST_F(KeyValueStoreTest, RejectedWritesAndQuotaViolationsAreVisible) {
    std::vector<KeyValueStore::ChangeReason> notices;
    auto connection =
        KeyValueStore::DataChanged().Connect([&](auto reason) { notices.push_back(reason); });

    Configure({{"kvStore", {{"rejectWrites", true}}}});
    EXPECT_FALSE(KeyValueStore::SetString("SaveData", "x"));
    EXPECT_FALSE(KeyValueStore::HasKey("SaveData"));

    Configure({{"kvStore", {{"quotaBytes", 10}}}});
    // The value alone has ten characters, as many as the quota, and already triggers the notice.
    // The write still succeeds.
    EXPECT_TRUE(KeyValueStore::SetString("SaveData", "0123456789"));
    EXPECT_TRUE(notices.empty());
    // The quota notice is not sent from inside SetString but with the next frame, whereas
    // NotifyDataChanged below delivers at once.
    Frames(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], KeyValueStore::ChangeReason::QuotaViolation);
    EXPECT_TRUE(KeyValueStore::HasKey("SaveData"));  // kept locally

    KeyValueStore::NotifyDataChanged(KeyValueStore::ChangeReason::ServerChange);
    EXPECT_EQ(notices.back(), KeyValueStore::ChangeReason::ServerChange);
}

}  // namespace
}  // namespace cloud_testing
