/*
 * Drives IosCloudSaveClient against the simulated key-value store, frame by frame, because its
 * waits and timeouts count the time passed to Tick. Tests change the store directly or send its
 * notices, then check what the client knows, whether it may write and which reason it gives.
 * CheckNow and WriteNow start an operation and advance both clocks until it answers. The client is
 * built after the store is configured and destroyed before the engine is torn down.
 */
#include "game/save/cloud/ios_cloud_save_client.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "tests/game/save/cloud/cloud_fixture.hpp"

namespace cloud_testing {
namespace {

using eng::platform::KeyValueStore;

// Records the answer to one operation; the call count reveals a missing or repeated answer.
struct Outcome {
    int calls = 0;
    bool success = false;
    std::optional<std::string> reason;
    // The callback holds a pointer to this object, so the Outcome must stay in place until the
    // operation has answered.
    IosCloudSaveClient::Callback Callback() {
        return [this](bool ok, const std::optional<std::string>& r) {
            ++calls;
            success = ok;
            reason = r;
        };
    }
};

class IosClientTest : public CloudTest {
  protected:
    void SetUp() override {
        CloudTest::SetUp();
        Configure({{"kvStore", {{"delay", 0.5}}}});
        client.emplace("SaveData");
    }
    void TearDown() override {
        // Without this the client would outlive the base TearDown, since members are destroyed
        // only after it.
        client.reset();
        CloudTest::TearDown();
    }

    // Frames in which the game was active: the platform and the client's timers advance alike.
    void Active(float seconds) {
        // Adding a half rounds to the nearest frame, so float error cannot lose one: 4.9 s gives
        // 294 frames.
        int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            client->Tick(1.0f / 60.0f);
        }
    }
    // Waits up to 600 frames, about 10 s, which is enough for the client's own timeout to answer.
    // If nothing comes, the count stays 0.
    Outcome CheckNow() {
        Outcome o;
        client->Check(o.Callback());
        for (int i = 0; i < 600 && o.calls == 0; ++i)
            Active(1.0f / 60.0f);
        return o;
    }
    Outcome WriteNow(const std::string& json, IosCloudSaveClient::CanReplace canReplace = {}) {
        // A write without a rule of its own may replace whatever is there.
        if (!canReplace) canReplace = [](const auto&) { return true; };
        Outcome o;
        client->Write(json, canReplace, o.Callback());
        for (int i = 0; i < 600 && o.calls == 0; ++i)
            Active(1.0f / 60.0f);
        return o;
    }

    // Optional so that a test can destroy or replace the client halfway through.
    std::optional<IosCloudSaveClient> client;
    eng::LogCapture log;
};

TEST_F(IosClientTest, ACheckSynchronisesAndKnowsTheCloudStateAlsoWhenEmpty) {
    int changes = 0;
    auto c = client->StateChanged.Connect([&] { ++changes; });
    Outcome o = CheckNow();
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.success);
    EXPECT_FALSE(o.reason);
    EXPECT_EQ(client->AccountId(), "kv-user");
    // An empty value together with a completed check means that the cloud was asked and held
    // nothing, which differs from not having asked.
    EXPECT_FALSE(client->Json());
    EXPECT_TRUE(client->HasCompletedCheck());
    EXPECT_GT(changes, 0);

    // Goes straight to the store, so the client learns of the value only through the next check.
    KeyValueStore::SetString("SaveData", "doc");
    EXPECT_TRUE(CheckNow().success);
    EXPECT_EQ(client->Json(), "doc");
}

TEST_F(IosClientTest, AWriteWaitsUntilTheCloudValueIsKnownOrSixtySecondsPassed) {
    ASSERT_TRUE(CheckNow().success);
    Outcome early = WriteNow("first");
    EXPECT_FALSE(early.success);
    EXPECT_EQ(early.reason, "iCloud access is blocked or its unknown-data wait has not expired.");
    EXPECT_FALSE(KeyValueStore::HasKey("SaveData"));

    // CheckNow already used about half a second, so the client has run for about 59.5 s after this
    // step and about 60.1 s after the next, one on each side of the limit.
    Active(59.0f);
    EXPECT_FALSE(client->CanWrite());
    Active(0.6f);
    ASSERT_TRUE(client->CanWrite());
    // Preset so that an empty value afterwards proves the rule was asked, and asked with no known
    // cloud value.
    std::optional<std::string> seen = "unset";
    Outcome late = WriteNow("first", [&](const auto& known) {
        seen = known;
        return true;
    });
    EXPECT_TRUE(late.success);
    EXPECT_FALSE(seen);
    EXPECT_EQ(KeyValueStore::GetString("SaveData"), "first");

    // Now the value is known: the next write may go at once, judged against it.
    Outcome protectedWrite = WriteNow("second", [&](const auto& known) {
        seen = known;
        return false;
    });
    EXPECT_EQ(seen, "first");
    EXPECT_EQ(protectedWrite.reason, "Available iCloud progress remains protected.");
    EXPECT_EQ(KeyValueStore::GetString("SaveData"), "first");
}

TEST_F(IosClientTest, AKnownCloudValueAllowsAWriteAtOnceUpToTheSizeLimit) {
    // Raises the store's quota to 4 MiB, above the client's own limit, so that a refusal can only
    // come from the client.
    Configure({{"kvStore", {{"delay", 0.5}, {"quotaBytes", 4 << 20}}}});
    KeyValueStore::SetString("SaveData", "cloud");
    ASSERT_TRUE(CheckNow().success);
    ASSERT_TRUE(client->CanWrite());

    Outcome tooLarge = WriteNow(std::string(IosCloudSaveClient::maxJsonBytes + 1, 'x'));
    EXPECT_EQ(tooLarge.reason,
              "JSON exceeds the 1 MiB iCloud KVS limit; local save remains available.");
    EXPECT_EQ(KeyValueStore::GetString("SaveData"), "cloud");

    // Exactly the limit is still accepted; the bound is inclusive.
    std::string largest(IosCloudSaveClient::maxJsonBytes, 'y');
    EXPECT_TRUE(WriteNow(largest).success);
    EXPECT_EQ(KeyValueStore::GetString("SaveData"), largest);
}

TEST_F(IosClientTest, ASynchronisationWithoutAnswerTimesOutAndItsLateAnswerIsIgnored) {
    // The store answers after 8 s, but the client gives up between 4.9 and 5.1 s. The last step
    // reaches 9.1 s, so the late answer does arrive and must neither call back again nor restore
    // access.
    Configure({{"kvStore", {{"delay", 8.0}}}});
    KeyValueStore::SetString("SaveData", "cloud");
    Outcome o;
    client->Check(o.Callback());
    Active(4.9f);
    EXPECT_EQ(o.calls, 0);
    Active(0.2f);
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.reason, "iCloud synchronization callback timed out.");
    EXPECT_TRUE(
        log.Contains("[Save] iCloud synchronization callback timed out.", eng::LogType::Warning));
    EXPECT_FALSE(client->IsAccessAvailable());
    EXPECT_FALSE(client->Json());

    Active(4.0f);  // the store's answer arrives now
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(client->IsAccessAvailable());
}

TEST_F(IosClientTest, AnAccountChangeBlocksEverythingUntilTheUserChangeNotice) {
    KeyValueStore::SetString("SaveData", "cloud");
    ASSERT_TRUE(CheckNow().success);
    KeyValueStore::NotifyDataChanged(KeyValueStore::ChangeReason::AccountChange);
    // The notice takes effect at once, without a frame in between, and the old account id is
    // dropped with it.
    EXPECT_FALSE(client->IsAccountAvailable());
    EXPECT_FALSE(client->AccountId());

    Outcome check = CheckNow();
    EXPECT_EQ(check.reason, "iCloud account or service is unavailable.");
    EXPECT_FALSE(WriteNow("x").success);
    Outcome clear;
    client->Clear(clear.Callback());
    // Clear refuses before it returns, so no frames are needed here.
    EXPECT_EQ(clear.reason, "iCloud account is unavailable or synchronization is already pending.");
    EXPECT_EQ(KeyValueStore::GetString("SaveData"), "cloud");

    // The device reports the new user; the client checks it by itself.
    Configure({{"kvStore", {{"delay", 0.5}, {"userId", "second-user"}}}});
    // Lands in the second user's data, because the user id was switched just before.
    KeyValueStore::SetString("SaveData", "theirs");
    KeyValueStore::NotifyUserChanged();
    EXPECT_TRUE(client->IsSynchronizing());
    Active(1.0f);
    EXPECT_EQ(client->AccountId(), "second-user");
    EXPECT_EQ(client->Json(), "theirs");
    EXPECT_TRUE(client->IsAccessAvailable());
}

TEST_F(IosClientTest, StoreProblemsBlockAccessWithAWarning) {
    KeyValueStore::SetString("SaveData", "cloud");
    ASSERT_TRUE(CheckNow().success);

    Configure({{"kvStore", {{"delay", 0.5}, {"rejectWrites", true}}}});
    // The store refuses the value, and the client notices by reading it back. That blocks access
    // until a check succeeds, which works even while writes are still rejected.
    Outcome rejected = WriteNow("new");
    EXPECT_EQ(rejected.reason, "iCloud KVS readback failed.");
    EXPECT_TRUE(
        log.Contains("[Save] iCloud KVS did not accept the JSON string.", eng::LogType::Warning));
    EXPECT_FALSE(client->IsAccessAvailable());
    EXPECT_TRUE(CheckNow().success);  // a successful check lifts the block

    KeyValueStore::NotifyDataChanged(KeyValueStore::ChangeReason::QuotaViolation);
    EXPECT_TRUE(log.Contains("[Save] iCloud KVS quota was exceeded; local saves continue.",
                             eng::LogType::Warning));
    EXPECT_FALSE(client->IsAccessAvailable());

    Configure({{"kvStore", {{"delay", 0.5}}}});
    // Replaces the stored file with a number under the key. The key is present but has no readable
    // string, so the check must fail instead of reporting an empty cloud.
    WriteFile(kvFolder / "kv-user.json", R"({"SaveData": 7})");
    EXPECT_FALSE(CheckNow().success);
    EXPECT_TRUE(log.Contains("[Save] iCloud read failed: the stored value is not a string.",
                             eng::LogType::Warning));

    KeyValueStore::NotifyUserChanged(std::string("network lost"));
    EXPECT_TRUE(
        log.Contains("[Save] iCloud account check failed: network lost", eng::LogType::Warning));
}

TEST_F(IosClientTest, ClearRemovesTheKeyAndSucceedsAfterSynchronising) {
    KeyValueStore::SetString("SaveData", "cloud");
    ASSERT_TRUE(CheckNow().success);
    Outcome o;
    client->Clear(o.Callback());
    // The key is gone immediately, but success is reported only after the synchronisation, half a
    // second later.
    EXPECT_FALSE(KeyValueStore::HasKey("SaveData"));
    EXPECT_EQ(o.calls, 0);
    Active(1.0f);
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.success);
    EXPECT_FALSE(client->Json());
}

TEST_F(IosClientTest, ADisposedClientIgnoresLateAnswersAndNotices) {
    Outcome o;
    client->Check(o.Callback());
    client->Dispose();
    // Keeps ticking the disposed client well past the 0.5 s delay, so both its timers and the
    // store's answer get their chance to call back.
    Active(2.0f);
    KeyValueStore::NotifyUserChanged();
    KeyValueStore::NotifyDataChanged(KeyValueStore::ChangeReason::QuotaViolation);
    EXPECT_EQ(o.calls, 0);
    EXPECT_FALSE(client->IsAccountAvailable());

    // Destroyed while a synchronisation is on its way: the answer finds nothing.
    client.emplace("SaveData");
    client->Check();
    client.reset();
    // Steps the platform alone, because Active would dereference the client that was just
    // destroyed.
    Frames(60);
}

}  // namespace
}  // namespace cloud_testing
