#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/platform/key_value_store.hpp"
#include "engine/platform/platform.hpp"
#include "game/foundation/social_authenticator.hpp"
#include "game/player/player_manager.hpp"
#include "game/save/cloud/cloud_save_slot.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

using eng::Json;
using eng::LogCapture;
using eng::LogType;
using eng::platform::KeyValueStore;
using eng::platform::Platform;

constexpr const char* kProtectedText =
    "[Save] Cloud 'SaveData' remains protected; no eligible local snapshot will replace it.";
constexpr const char* kWaitRefusal =
    "[Save] Failed to commit iCloud slot 'SaveData'. iCloud access is blocked or its "
    "unknown-data wait has not expired.";
constexpr int kUnknownCloudWaitFrames = 61 * 60;

// What differs between the device platforms' clouds: the setting, where the document lies, the
// commit text, and whether a first upload over an unseen slot waits for the unknown-data time.
struct CloudPlatform {
    const char* name;
    const char* setting;
    const char* committed;
    bool waitsBeforeFirstUpload;
};
const CloudPlatform kPlatforms[] = {
    {"android", "android", "[Save] Committed JSON to Google slot 'SaveData' with play time ",
     false},
    {"ios", "ios", "[Save] Committed JSON to iCloud slot 'SaveData' with play time ", true},
};

// The save manager over the cloud of either device platform, each simulated in a folder of the
// test: the Android game service's saved games and the iOS key-value store.
class CloudPlatformTest : public SaveManagerTest {
  protected:
    void SetUp() override {
        SaveManagerTest::SetUp();
        auth = eng::GameObject::Create("SignIn")->AddComponent<SocialAuthenticator>();
    }

    void Use(const CloudPlatform& p) {
        platform = &p;
        fs::remove_all(DataDir());
        Load("player-1", Json::object());
    }
    // The settings of both simulated clouds for the platform in use, the store's changed by
    // `kvStoreChanges`.
    void Load(const char* playerId, const Json& kvStoreChanges) {
        Json kvStore = {
            {"folder", (DataDir() / "kv").string()}, {"userId", "kv-user"}, {"delay", 0.25}};
        kvStore.update(kvStoreChanges);
        Platform::Load({{"device", {{"platform", platform->setting}}},
                        {"signIn", {{"delay", 0.0}, {"playerId", playerId}}},
                        {"cloud", {{"folder", (DataDir() / "cloud").string()}, {"delay", 0.25}}},
                        {"kvStore", kvStore}});
    }
    bool IsIos() const { return platform->waitsBeforeFirstUpload; }

    fs::path SavedGameFile() const { return DataDir() / "cloud" / "player-1" / "SaveData"; }
    fs::path StoreFile() const { return DataDir() / "kv" / "kv-user.json"; }

    // The document in the platform's cloud, as another device would have put it there.
    void PutCloud(const std::string& text) {
        if (!IsIos()) {
            Write(SavedGameFile(), text);
            return;
        }
        Json values = fs::exists(StoreFile()) ? Json::parse(Read(StoreFile())) : Json::object();
        values["SaveData"] = text;
        Write(StoreFile(), values.dump());
        KeyValueStore::NotifyDataChanged(KeyValueStore::ChangeReason::ServerChange);
    }
    std::optional<std::string> CloudText() const {
        if (!IsIos())
            return fs::exists(SavedGameFile()) ? std::optional(Read(SavedGameFile()))
                                               : std::nullopt;
        if (!fs::exists(StoreFile())) return std::nullopt;
        Json values = Json::parse(Read(StoreFile()));
        auto it = values.find("SaveData");
        if (it == values.end()) return std::nullopt;
        return it->get<std::string>();
    }
    std::optional<int> CloudLevel() const {
        auto text = CloudText();
        if (!text) return std::nullopt;
        SaveRoot root = SaveJsonSerializer::Deserialize(*text);
        return (*root.TryGetModule("PlayerManager"))["levelingData"]["curLevel"].get<int>();
    }
    // The other platform's store is never touched.
    bool OtherCloudUntouched() const {
        return !fs::exists(IsIos() ? SavedGameFile() : StoreFile());
    }

    bool StepUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Frames(1);
        return done();
    }
    void StartUpWithCloud() {
        BuildManagers();
        save->PrepareStartupSave();
        auth->Authenticate();
        ASSERT_TRUE(StepUntil([&] { return auth->IsAuthEnd(); }));
        save->CheckStartupCloudSave();
        ASSERT_TRUE(StepUntil([&] { return save->HasCompletedStartupCloudCheck(); }));
        save->CompleteStartupSave();
    }
    void CloudSavePoint(bool bypass = false) {
        save->SaveMain(true, bypass);
        ASSERT_TRUE(StepUntil([&] { return !save->IsCloudBusy(); }));
    }
    // The first upload of the launch: on iOS over a slot not seen yet only after the wait.
    void FirstUpload(LogCapture& log) {
        CloudSavePoint();
        if (!IsIos()) return;
        EXPECT_TRUE(log.Contains(kWaitRefusal, LogType::Warning));
        EXPECT_EQ(log.Count(platform->committed), 0);
        Frames(kUnknownCloudWaitFrames);
        CloudSavePoint();
    }
    int AppliedLevel() const { return Managers::player()->levelingData.curLevel; }

    SocialAuthenticator* auth = nullptr;
    const CloudPlatform* platform = nullptr;
};

TEST_F(CloudPlatformTest, TheFirstSaveGoesToTheCloudOfTheDevicePlatform) {
    for (const CloudPlatform& p : kPlatforms) {
        SCOPED_TRACE(p.name);
        Use(p);
        Write(MainJson(), ProgressDocument(5, 0, 100));
        LogCapture log;
        StartUpWithCloud();
        FirstUpload(log);
        EXPECT_EQ(log.Count(p.committed), 1);
        EXPECT_EQ(CloudLevel(), 5);
        EXPECT_TRUE(OtherCloudUntouched());
    }
}

TEST_F(CloudPlatformTest, TheStartUpTakesCloudProgressThatIsAhead) {
    for (const CloudPlatform& p : kPlatforms) {
        SCOPED_TRACE(p.name);
        Use(p);
        Write(MainJson(), ProgressDocument(3));
        PutCloud(ProgressDocument(6));
        StartUpWithCloud();
        EXPECT_TRUE(save->WasLoadedFromCloud());
        EXPECT_EQ(AppliedLevel(), 6);
    }
}

TEST_F(CloudPlatformTest, ASecondDevicesNewerSaveIsNeverOverwrittenAndWinsTheNextStartUp) {
    for (const CloudPlatform& p : kPlatforms) {
        SCOPED_TRACE(p.name);
        Use(p);
        Write(MainJson(), ProgressDocument(5));
        LogCapture log;
        StartUpWithCloud();
        FirstUpload(log);
        ASSERT_EQ(CloudLevel(), 5);

        PutCloud(ProgressDocument(8));
        Frames(1);
        CloudSavePoint(true);
        EXPECT_TRUE(log.Contains(kProtectedText, LogType::Warning));
        EXPECT_EQ(CloudLevel(), 8);
        EXPECT_EQ(log.Count(p.committed), 1);

        StartUpWithCloud();
        EXPECT_TRUE(save->WasLoadedFromCloud());
        EXPECT_EQ(AppliedLevel(), 8);
    }
}

TEST_F(CloudPlatformTest, TheCloudResetRemovesTheSlotAndStopsUploads) {
    for (const CloudPlatform& p : kPlatforms) {
        SCOPED_TRACE(p.name);
        Use(p);
        Write(MainJson(), ProgressDocument(5));
        PutCloud(ProgressDocument(4));
        LogCapture log;
        StartUpWithCloud();
        save->ClearCloudSave();
        ASSERT_TRUE(StepUntil([&] { return !save->IsCloudBusy(); }));
        EXPECT_TRUE(
            log.Contains("[Save] Cloud reset was submitted; server delivery is not confirmed."));
        Frames(60);  // the game service delivers the deletion later
        EXPECT_FALSE(CloudText().has_value());
        CloudSavePoint(true);
        EXPECT_FALSE(CloudText().has_value());
        EXPECT_EQ(log.Count(p.committed), 0);
    }
}

// An account change of the key-value store during a read drops the client's synchronisation;
// the read still ends, so the save manager is not left busy and later uploads go.
TEST_F(CloudPlatformTest, AnIosReadWhoseSynchronisationWasDroppedStillEnds) {
    Use(kPlatforms[1]);
    Write(MainJson(), ProgressDocument(5));
    StartUpWithCloud();
    Load("player-1", {{"delay", 1.0}});
    LogCapture log;
    save->SaveMain(true, true);
    ASSERT_TRUE(save->IsCloudBusy());
    KeyValueStore::NotifyDataChanged(KeyValueStore::ChangeReason::AccountChange);
    KeyValueStore::NotifyUserChanged();
    ASSERT_TRUE(StepUntil([&] { return !save->IsCloudBusy(); }, 600));
    EXPECT_TRUE(log.Contains("iCloud synchronization ended without an answer.", LogType::Warning));
}

// A game-service account change while a read waits for a store that never answers drops the
// first account's slot with its operation: it hears the store no more, and the new account's
// upload goes.
TEST_F(CloudPlatformTest, AnIosSlotDroppedWithARunningOperationIsReleased) {
    Use(kPlatforms[1]);
    Write(MainJson(), ProgressDocument(5));
    PutCloud(ProgressDocument(4));
    StartUpWithCloud();
    Load("player-1", {{"synchronize", "never"}});
    save->SaveMain(true, true);
    ASSERT_TRUE(save->IsCloudBusy());
    Load("player-2", Json::object());
    eng::platform::GameService::Authenticate({});
    Frames(1);
    LogCapture log;
    CloudSavePoint(true);  // finds the new account
    EXPECT_EQ(log.Count(kPlatforms[1].committed), 1);
    EXPECT_EQ(CloudLevel(), 5);
    // Only the current slot still hears the store.
    KeyValueStore::NotifyDataChanged(KeyValueStore::ChangeReason::QuotaViolation);
    EXPECT_EQ(log.Count("iCloud KVS quota was exceeded"), 1);
}

TEST_F(CloudPlatformTest, TheDevicePlatformSettingChoosesTheSlot) {
    struct Case {
        Json settings;
        CloudSaveSlot::Kind kind;
        bool error;
    } cases[] = {
        {Json::object(), CloudSaveSlot::Kind::Android, false},
        {{{"device", {{"platform", "android"}}}}, CloudSaveSlot::Kind::Android, false},
        {{{"device", {{"platform", "ios"}}}}, CloudSaveSlot::Kind::Ios, false},
        {{{"device", {{"platform", "windows"}}}}, CloudSaveSlot::Kind::Android, true},
        {{{"device", {{"platform", "IOS"}}}}, CloudSaveSlot::Kind::Android, true},
        {{{"device", {{"platform", 3}}}}, CloudSaveSlot::Kind::Android, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.dump());
        Platform::Load(c.settings);
        LogCapture log;
        EXPECT_EQ(MakeCloudSaveSlot("SaveData")->GetKind(), c.kind);
        EXPECT_EQ(DeviceCloudPlatform(), c.kind);
        EXPECT_EQ(log.Count("device.platform"), c.error ? 1 : 0);
    }
}

}  // namespace
}  // namespace save_testing
