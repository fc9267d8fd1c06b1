#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "game/foundation/social_authenticator.hpp"
#include "game/player/player_manager.hpp"
#include "game/save/json/cloud/cloud_save_protection.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

using eng::Json;
using eng::LogCapture;
using eng::LogType;
using eng::platform::Platform;
using State = SaveManager::CloudSaveData::State;

constexpr const char* kProtectedText =
    "[Save] Cloud 'SaveData' remains protected; no eligible local snapshot will replace it.";
constexpr const char* kCommitted =
    "[Save] Committed JSON to Google slot 'SaveData' with play time ";

// A document whose migration is refused (its version is below every known one), so the cloud
// payload is judged protected.
std::string RefusedMigrationDocument() {
    return R"({"saveVersion":-1,"modules":{"PlayerManager":{"levelingData":{"curLevel":9}}}})";
}

// The save manager with its cloud over the simulated game service: the managers, a sign-in
// component, and a cloud folder inside the test's data folder.
class CloudSyncTest : public SaveManagerTest {
  protected:
    void SetUp() override {
        SaveManagerTest::SetUp();
        cloud = DataDir() / "cloud";
        Configure(Json::object());
        auth = eng::GameObject::Create("SignIn")->AddComponent<SocialAuthenticator>();
    }

    void Configure(const Json& extra) {
        Json settings = {{"signIn", {{"delay", 0.0}, {"playerId", "player-1"}}},
                         {"cloud", {{"folder", cloud.string()}, {"delay", 0.25}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            for (auto f = it->begin(); f != it->end(); ++f)
                settings[it.key()][f.key()] = *f;
        Platform::Load(settings);
    }

    bool StepUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Frames(1);
        return done();
    }
    // The start-up as the session runs it: the local choice during sign-in, the cloud check once
    // signed in, then applying the chosen progress (at once when `waitForCloud` is false).
    void StartUpWithCloud(bool waitForCloud = true) {
        BuildManagers();
        save->PrepareStartupSave();
        auth->Authenticate();
        ASSERT_TRUE(StepUntil([&] { return auth->IsAuthEnd(); }));
        if (auth->IsAuthenticated()) save->CheckStartupCloudSave();
        if (waitForCloud)
            ASSERT_TRUE(StepUntil([&] { return save->HasCompletedStartupCloudCheck(); }));
        save->CompleteStartupSave();
    }
    void AwaitCloudIdle() {
        ASSERT_TRUE(StepUntil([&] { return !save->IsCloudBusy(); }));
    }
    // A cloud save point, then the cloud operation it started to its end.
    void CloudSavePoint(bool bypass = false) {
        save->SaveMain(true, bypass);
        AwaitCloudIdle();
    }

    fs::path Slot() const { return cloud / "player-1" / "SaveData"; }
    fs::path SlotMeta() const { return cloud / "player-1" / ".meta" / "SaveData.json"; }
    void PutCloud(const std::string& text) { Write(Slot(), text); }
    void PutLocal(int level, float exp = 0, double playTime = 10) {
        Write(MainJson(), ProgressDocument(level, exp, playTime));
    }
    int SlotLevel() const {
        SaveRoot root = SaveJsonSerializer::Deserialize(Read(Slot()));
        return (*root.TryGetModule("PlayerManager"))["levelingData"]["curLevel"].get<int>();
    }
    int AppliedLevel() const { return Managers::player()->levelingData.curLevel; }
    std::vector<fs::path> RecoveryFiles() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(Recovery(), ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file()) files.push_back(it->path());
        return files;
    }

    fs::path cloud;
    SocialAuthenticator* auth = nullptr;
};

// ---- The start-up choice ----

TEST_F(CloudSyncTest, StartUpTakesOnlyCloudProgressThatIsStrictlyAheadAndUsable) {
    struct Case {
        const char* name;
        std::string cloudText;  // empty: no slot
        bool local;
        bool takesCloud;
        const char* warning;
    };
    const Case cases[] = {
        {"higher level", ProgressDocument(6), true, true, nullptr},
        {"same level, more experience", ProgressDocument(5, 40), true, true, nullptr},
        {"same level and experience, longer play", ProgressDocument(5, 20, 500), true, true,
         nullptr},
        {"equal progress", ProgressDocument(5, 20, 100), true, false, nullptr},
        {"behind", ProgressDocument(4, 90, 9000), true, false, nullptr},
        {"newer format", ProgressDocument(9, 0, 10, 7), true, false,
         "[Save] Cloud slot 'SaveData': VersionTooNew. Unsupported save version 7."},
        {"corrupt", "{\"saveVersion\":4,", true, false, "[Save] Cloud slot 'SaveData': Corrupt. "},
        {"protected", RefusedMigrationDocument(), true, false,
         "[Save] Cloud slot 'SaveData': Protected. Cloud migration failed: "},
        {"no slot", "", true, false, nullptr},
        {"no local save, usable cloud", ProgressDocument(3), false, true, nullptr},
        {"no local save, corrupt cloud", "garbage", false, false, "Corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DataDir());
        if (c.local) PutLocal(5, 20, 100);
        if (!c.cloudText.empty()) PutCloud(c.cloudText);
        LogCapture log;
        StartUpWithCloud();
        EXPECT_EQ(save->WasLoadedFromCloud(), c.takesCloud);
        if (c.takesCloud) {
            EXPECT_EQ(AppliedLevel(), SlotLevel());
            EXPECT_TRUE(log.Contains(
                "[Save] Applying cloud progress once and persisting the accepted root locally.",
                LogType::Log));
            // Written to the device at once.
            EXPECT_EQ(LevelIn(MainJson()), SlotLevel());
        } else {
            EXPECT_EQ(save->IsLoaded(), c.local);
            EXPECT_FALSE(log.Contains("Applying cloud progress"));
            if (c.local) {
                EXPECT_EQ(AppliedLevel(), 5);
                EXPECT_EQ(LevelIn(MainJson()), 5);
            }
        }
        if (c.warning) EXPECT_TRUE(log.Contains(c.warning, LogType::Warning)) << c.warning;
        if (c.cloudText.empty())
            EXPECT_TRUE(log.Contains(
                "[Save] Returned Google list has no 'SaveData' slot; it may reflect cached data."));
        EXPECT_EQ(Read(Slot()), c.cloudText);  // the start-up never writes the slot
        Managers::ClearRegistrations();
    }
}

TEST_F(CloudSyncTest, CorruptCloudDataIsArchivedOnceThenReplacedAtTheNextCloudSavePoint) {
    PutLocal(5);
    PutCloud("{broken");
    LogCapture log;
    StartUpWithCloud();
    EXPECT_TRUE(log.Contains("[Save] Retained raw cloud data in recovery archive at '"));
    auto archived = RecoveryFiles();
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_TRUE(archived[0].filename().string().ends_with("_CloudSaveData.json"));
    EXPECT_EQ(Read(archived[0]), "{broken");

    CloudSavePoint();
    EXPECT_EQ(SlotLevel(), 5);
    EXPECT_EQ(RecoveryFiles().size(), 1u);  // the first archived copy is the one kept
}

// A slot left empty by a failed commit holds nothing to keep; the archive's one cloud copy stays
// free for corrupt data seen later.
TEST_F(CloudSyncTest, AnEmptySlotIsNotArchived) {
    PutLocal(5);
    PutCloud("");
    LogCapture log;
    StartUpWithCloud();
    EXPECT_TRUE(log.Contains(
        "[Save] Cloud slot 'SaveData': Corrupt. No cloud payload was received.", LogType::Warning));
    EXPECT_TRUE(RecoveryFiles().empty());

    PutCloud("{later corrupt");
    Configure({{"cloud", {{"fail", "commit"}}}});
    CloudSavePoint();
    auto archived = RecoveryFiles();
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_EQ(Read(archived[0]), "{later corrupt");
}

TEST_F(CloudSyncTest, AnAnswerAfterTheStartUpChoiceIsNotApplied) {
    PutLocal(5);
    PutCloud(ProgressDocument(9));
    StartUpWithCloud(false);  // the wait ended before the cloud answered
    EXPECT_EQ(AppliedLevel(), 5);
    EXPECT_FALSE(save->WasLoadedFromCloud());
    AwaitCloudIdle();
    ASSERT_TRUE(save->StartupCloudData());
    EXPECT_EQ(save->StartupCloudData()->Status(), State::Ready);
    Frames(60);
    EXPECT_EQ(AppliedLevel(), 5);
    EXPECT_EQ(LevelIn(MainJson()), 5);

    // A sign-in that ends after the start-up only refreshes what is known of the slot.
    Configure({{"signIn", {{"delay", 2.0}}}});
    eng::platform::GameService::Reset();
    eng::Object::DestroyImmediate(auth->gameObject());
    auth = eng::GameObject::Create("SignIn2")->AddComponent<SocialAuthenticator>();
    BuildManagers();
    save->PrepareStartupSave();
    auth->Authenticate();
    save->CompleteStartupSave();
    ASSERT_TRUE(StepUntil([&] { return auth->IsAuthEnd(); }, 200));
    AwaitCloudIdle();
    EXPECT_TRUE(save->StartupCloudData());
    EXPECT_EQ(AppliedLevel(), 5);
}

TEST_F(CloudSyncTest, AFailedSignInCompletesTheCloudCheckAtOnce) {
    Configure({{"signIn", {{"outcome", "failure"}}}});
    PutLocal(5);
    PutCloud(ProgressDocument(9));
    BuildManagers();
    save->PrepareStartupSave();
    auth->Authenticate();
    Frames(1);
    EXPECT_TRUE(save->HasCompletedStartupCloudCheck());
    save->CompleteStartupSave();
    EXPECT_EQ(AppliedLevel(), 5);
    LogCapture log;
    save->SaveMain(true, true);
    EXPECT_TRUE(log.Contains("[Save] Cloud save was skipped: cloud account is unavailable.",
                             LogType::Warning));
}

// ---- Uploads ----

TEST_F(CloudSyncTest, TheFirstCloudSavePointUploadsAtOnceThenAtMostEveryFiveMinutes) {
    PutLocal(5);
    StartUpWithCloud();
    LogCapture log;
    CloudSavePoint();
    ASSERT_EQ(log.Count(kCommitted), 1);
    EXPECT_EQ(SlotLevel(), 5);
    EXPECT_NEAR(save->CloudSaveCooldownTimeLeft(), 300.0f, 0.1f);

    // The committed play time is the uploaded document's total play time.
    SaveRoot uploaded = SaveJsonSerializer::Deserialize(Read(Slot()));
    const double playTime = *SaveManager::CloudSaveData::TryGetPlayTime(&uploaded);
    Json meta = Json::parse(Read(SlotMeta()));
    EXPECT_DOUBLE_EQ(meta["playedTime"].get<double>(), playTime);
    EXPECT_GE(playTime, 10.0);

    Managers::player()->levelingData.curLevel = 6;
    eng::FrameLoop::Step(100.0f);  // a rewarded ad 100 s later: the device file only
    CloudSavePoint();
    EXPECT_EQ(log.Count(kCommitted), 1);
    EXPECT_EQ(LevelIn(MainJson()), 6);
    EXPECT_EQ(SlotLevel(), 5);

    CloudSavePoint(true);  // the developer save-to-cloud bypasses the interval
    EXPECT_EQ(log.Count(kCommitted), 2);
    EXPECT_EQ(SlotLevel(), 6);

    // Only counted time passes the interval: paused time is not counted.
    Managers::player()->levelingData.curLevel = 7;
    eng::Application::SetPaused(true);
    for (int i = 0; i < 400; ++i)
        eng::FrameLoop::Step(1.0f);
    eng::Application::SetPaused(false);
    CloudSavePoint();
    EXPECT_EQ(SlotLevel(), 6);
    for (int i = 0; i < 301; ++i)
        eng::FrameLoop::Step(1.0f);
    EXPECT_LE(save->CloudSaveCooldownTimeLeft(), 0.0f);
    CloudSavePoint();
    EXPECT_EQ(log.Count(kCommitted), 3);
    EXPECT_EQ(SlotLevel(), 7);
}

TEST_F(CloudSyncTest, AnUploadNeverReplacesASlotItMayNotReplace) {
    struct Case {
        const char* name;
        std::string slot;
    } cases[] = {
        {"ahead", ProgressDocument(8)},
        {"newer format", ProgressDocument(2, 0, 10, 5)},
        {"protected", RefusedMigrationDocument()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DataDir());
        PutLocal(7);
        StartUpWithCloud();
        PutCloud(c.slot);  // another device wrote the slot after the start-up read
        LogCapture log;
        CloudSavePoint(true);  // also with the bypass
        EXPECT_TRUE(log.Contains(kProtectedText, LogType::Warning));
        EXPECT_EQ(Read(Slot()), c.slot);
        EXPECT_EQ(LevelIn(MainJson()), 7);  // the device copy stands
        Managers::ClearRegistrations();
    }
}

TEST_F(CloudSyncTest, ASavePointDuringAnUploadWaitsForItsEnd) {
    PutLocal(5);
    StartUpWithCloud();
    LogCapture log;

    // Once the slot is being written, a later document waits. (A document queued while the slot is
    // still being read replaces the pending one and is the one written.)
    auto writing = [&] { return fs::exists(Slot()); };
    auto restart = [&] {
        fs::remove(Slot());
        fs::remove(SlotMeta());
    };

    // Without the bypass the waiting document is dropped once the running upload commits.
    save->SaveMain(true, false);
    ASSERT_TRUE(StepUntil(writing));
    ASSERT_TRUE(save->IsCloudBusy());
    Managers::player()->levelingData.curLevel = 6;
    save->SaveMain(true, false);
    AwaitCloudIdle();
    Frames(60);
    EXPECT_EQ(log.Count(kCommitted), 1);
    EXPECT_EQ(SlotLevel(), 5);

    // With the bypass it goes up right after.
    restart();
    save->SaveMain(true, true);
    ASSERT_TRUE(StepUntil(writing));
    Managers::player()->levelingData.curLevel = 7;
    save->SaveMain(true, true);
    AwaitCloudIdle();
    EXPECT_EQ(log.Count(kCommitted), 3);
    EXPECT_EQ(SlotLevel(), 7);

    // When the running upload fails, the waiting document is dropped.
    Configure({{"cloud", {{"fail", "commit"}}}});
    restart();
    save->SaveMain(true, true);
    ASSERT_TRUE(StepUntil(writing));
    Managers::player()->levelingData.curLevel = 8;
    save->SaveMain(true, true);
    AwaitCloudIdle();
    Frames(60);
    EXPECT_EQ(
        log.Count("[Save] Failed to commit Google slot 'SaveData'. Commit status: CommitFailed."),
        1);
    EXPECT_EQ(Read(Slot()), "");
    EXPECT_EQ(LevelIn(MainJson()), 8);
}

TEST_F(CloudSyncTest, ReadFailuresKeepTheSlotAndTheNextSavePointTriesAgain) {
    PutLocal(5);
    PutCloud(ProgressDocument(4));
    Configure({{"cloud", {{"fail", "read"}}}});
    LogCapture log;
    StartUpWithCloud();
    EXPECT_TRUE(log.Contains(
        "[Save] Google slot 'SaveData': read failed or account changed. Status: InternalError.",
        LogType::Warning));
    EXPECT_EQ(AppliedLevel(), 5);
    CloudSavePoint();
    EXPECT_EQ(SlotLevel(), 4);

    Configure(Json::object());
    CloudSavePoint();
    EXPECT_EQ(SlotLevel(), 5);
}

TEST_F(CloudSyncTest, SwitchingAccountsResetsTheCloudState) {
    PutLocal(5);
    StartUpWithCloud();
    CloudSavePoint();
    ASSERT_GT(save->CloudSaveCooldownTimeLeft(), 0.0f);

    // An upload on its way when the account changes is dropped; its answer is stale.
    Managers::player()->levelingData.curLevel = 6;
    save->SaveMain(true, true);
    Configure({{"signIn", {{"playerId", "player-2"}}}});
    eng::platform::GameService::Authenticate({});
    Frames(1);
    LogCapture log;
    CloudSavePoint();  // the new account's first upload goes at once
    EXPECT_EQ(log.Count(kCommitted), 1);
    EXPECT_TRUE(fs::exists(cloud / "player-2" / "SaveData"));
    Frames(60);
    EXPECT_EQ(SlotLevel(), 5);  // the first account's slot kept what it had
}

// ---- Conflicts ----

TEST_F(CloudSyncTest, ConflictsKeepTheBetterUsableVersion) {
    struct Case {
        const char* name;
        std::string original, other;
        std::optional<int> choice;
    } cases[] = {
        {"other ahead", ProgressDocument(3), ProgressDocument(4), 1},
        {"original ahead", ProgressDocument(4), ProgressDocument(3), 0},
        {"equal keeps the original", ProgressDocument(4), ProgressDocument(4), 0},
        {"corrupt original", "{", ProgressDocument(2), 1},
        {"corrupt other", ProgressDocument(2), "{", 0},
        {"both corrupt", "{", "[", 0},
        {"newer format", ProgressDocument(2), ProgressDocument(9, 0, 10, 6), std::nullopt},
        {"protected", RefusedMigrationDocument(), ProgressDocument(9), std::nullopt},
    };
    PutLocal(5);
    StartUpWithCloud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
        EXPECT_EQ(save->ChooseCloudConflict(bytes(c.original), bytes(c.other)), c.choice);
        if (!c.choice)
            EXPECT_TRUE(log.Contains("[Save] Google conflict is protected: ", LogType::Warning));
    }
}

TEST_F(CloudSyncTest, AProtectedConflictFailsTheReadAndLeavesBothVersions) {
    PutLocal(5);
    PutCloud(ProgressDocument(3));
    Write(cloud / "player-1" / ".conflict" / "SaveData", RefusedMigrationDocument());
    LogCapture log;
    StartUpWithCloud();
    EXPECT_TRUE(log.Contains("[Save] Google slot 'SaveData': conflict remains protected.",
                             LogType::Warning));
    EXPECT_TRUE(fs::exists(cloud / "player-1" / ".conflict" / "SaveData"));
    EXPECT_EQ(AppliedLevel(), 5);
    // The protected payload is remembered for the account.
    EXPECT_TRUE(eng::PlayerPrefs::HasKey("Save.CloudMigrationProtection"));
}

// ---- Developer cloud reset ----

TEST_F(CloudSyncTest, TheCloudResetNeedsAnAccountAndTurnsUploadsOffForTheLaunch) {
    // Asked for before the (late) sign-in: skipped, and nothing of it stays behind, so uploads
    // still go once the account is usable.
    Configure({{"signIn", {{"delay", 2.0}}}});
    PutLocal(5);
    PutCloud(ProgressDocument(4));
    BuildManagers();
    save->PrepareStartupSave();
    auth->Authenticate();
    save->CompleteStartupSave();
    LogCapture log;
    save->ClearCloudSave();
    EXPECT_TRUE(log.Contains("[Save] Cloud reset was skipped: cloud account is unavailable.",
                             LogType::Warning));
    EXPECT_FALSE(save->IsCloudBusy());
    ASSERT_TRUE(StepUntil([&] { return auth->IsAuthenticated(); }, 300));
    AwaitCloudIdle();
    CloudSavePoint();
    EXPECT_EQ(SlotLevel(), 5);

    // With the account: the slot is deleted and uploads stay off for the rest of the launch.
    Configure(Json::object());
    StartUpWithCloud();
    save->ClearCloudSave();
    AwaitCloudIdle();
    EXPECT_TRUE(
        log.Contains("[Save] Cloud reset was submitted; server delivery is not confirmed."));
    Frames(60);
    EXPECT_FALSE(fs::exists(Slot()));
    CloudSavePoint(true);
    EXPECT_FALSE(fs::exists(Slot()));
    EXPECT_EQ(log.Count(kCommitted), 1);
}

}  // namespace
}  // namespace save_testing
