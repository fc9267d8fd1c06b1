/*
 * Checks when a save is written, what it writes, and which conditions stop it. Most tests run
 * StartUp, change the live player and then save directly, by a request handled at the end of the
 * frame, or by pausing the application. Their results are read from the main and backup files and
 * from the captured log. ThrowingModule stands in for a module that fails after loading, which
 * must disable all three ways of saving; the last test drives that failure through the session
 * coordinator instead of the fixture's StartUp.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/exception.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/world.hpp"
#include "game/foundation/social_authenticator.hpp"
#include "game/player/player_manager.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/save/manager/test_man3.hpp"
#include "game/session/game_session_coordinator.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

using eng::LogCapture;
using eng::LogType;

// A module whose reaction to the load fails.
struct ThrowingData {
    int32_t value = 1;
};
const Tolmek::SaveSystem::Json::SaveModuleSchema<ThrowingData>& ThrowingSchema() {
    // Built once on first use and returned by reference, so the schema passed to every
    // ThrowingModule outlives the module.
    static const auto schema =
        Tolmek::SaveSystem::Json::SaveModuleSchema<ThrowingData>("ThrowingModule")
            .Field("value", &ThrowingData::value);
    return schema;
}
class ThrowingModule : public eng::Component, public SaveableModule<ThrowingData> {
  public:
    ThrowingModule() : SaveableModule(ThrowingSchema()) {}
    // Throws whatever the argument is, so it fails for a loaded save and for a new game alike.
    void OnSaveLoaded(bool) override { throw std::runtime_error("module broke"); }
};

int Writes(const LogCapture& log) {
    // Counts by the start of the line, and only lines logged since the capture was opened.
    return log.Count("[Save] Saved local JSON to '");
}

TEST_F(SaveManagerTest, NothingIsSavedBeforeTheLoadAttemptCompletes) {
    BuildManagers();
    // Start-up is left half done on purpose: a save has been looked for, but CompleteStartupSave
    // has not run. Writing now could put unloaded values over real progress.
    save->PrepareStartupSave();
    LogCapture log;
    save->RequestSaveMain(true);
    Frames(2);
    EXPECT_EQ(log.Entries().size(), 0u);  // a request is ignored silently
    save->SaveMain(false, false);
    EXPECT_TRUE(log.Contains("[Save] Save was skipped because no load attempt has completed yet.",
                             LogType::Warning));
    EXPECT_FALSE(fs::exists(MainJson()));
}

// Any number of requests in one frame give one write at the end of that frame, after every
// component's late update.
TEST_F(SaveManagerTest, RequestsInOneFrameGiveOneWriteAtItsEnd) {
    BuildManagers();
    StartUp();
    LogCapture log;
    // The cloud flag is false, true, false: the last request must not cancel the one before it.
    save->RequestSaveMain(false);
    save->RequestSaveMain(true);
    save->RequestSaveMain(false);
    EXPECT_EQ(Writes(log), 0);
    Frames(1);
    EXPECT_EQ(Writes(log), 1);
    // The accumulated cloud request reaches the cloud side, which has no account yet.
    EXPECT_TRUE(log.Contains("[Save] Cloud save was skipped: cloud account is unavailable.",
                             LogType::Warning));
    // Further frames show that the request was used up and does not write again.
    Frames(3);
    EXPECT_EQ(Writes(log), 1);
}

TEST_F(SaveManagerTest, PausingTheApplicationSaves) {
    BuildManagers();
    StartUp();
    Managers::player()->levelingData.curLevel = 4;
    // No frame runs between the pause and the check, so the file has to be written inside this
    // call.
    eng::Application::SetPaused(true);
    EXPECT_EQ(LevelIn(MainJson()), 4);
    eng::Application::SetPaused(false);
    EXPECT_EQ(ReadDocument(MainJson()).appVersion, eng::Application::version());
}

// The main file in place is copied onto the backup before each write once it was accepted.
TEST_F(SaveManagerTest, EachWriteKeepsThePreviousMainAsTheBackup) {
    Write(MainJson(), ProgressDocument(2));
    BuildManagers();
    StartUp();
    // With 2 on disk, saving 3 leaves 3 in the main file and 2 in the backup; saving 4 then leaves
    // 4 and 3. The backup is always one save behind.
    for (int level : {3, 4}) {
        Managers::player()->levelingData.curLevel = level;
        save->SaveMain(false, false);
        EXPECT_EQ(LevelIn(MainJson()), level);
        EXPECT_EQ(LevelIn(BackupJson()), level - 1);
    }
}

// The save point streams the modules into the file: the bytes of the document that the cloud
// path builds first. A module name given twice, merged in a document, takes the document path.
TEST_F(SaveManagerTest, TheSavePointWritesTheBytesOfTheDocumentItWouldBuild) {
    for (bool repeatedModule : {false, true}) {
        SCOPED_TRACE(repeatedModule ? "a module name given twice" : "every module once");
        Write(MainJson(), ProgressDocument(7, 12.5f));
        BuildManagers(true);
        if (repeatedModule) {
            // A second component with the same module name. Initialize runs again so that the save
            // manager takes it in.
            eng::GameObject::Create("TestMan3", managers->transform())->AddComponent<TestMan3>();
            save->Initialize(managers.Get());
        }
        StartUp();
        // The first save takes the plain path and the second asks for the cloud as well; nothing
        // changes in between, so the two files must match byte for byte.
        save->SaveMain(false, false);
        const std::string streamed = Read(MainJson());
        save->SaveMain(true, true);
        EXPECT_EQ(streamed, Read(MainJson()));
        // The file starts with the UTF-8 byte order mark, which is not part of the JSON text and
        // is cut off before comparing.
        const std::string bom = "\xEF\xBB\xBF";
        ASSERT_EQ(streamed.substr(0, bom.size()), bom);
        // Parsing the file and printing it again with an indent of 2 must give the same text,
        // which also pins the order of keys and the form of numbers.
        EXPECT_EQ(streamed.substr(bom.size()),
                  SaveJsonSerializer::ToJson(ReadDocument(MainJson())).dump(2));
    }
}

TEST_F(SaveManagerTest, AFailedWriteLeavesTheFilesAndTheNextOneWorks) {
    Write(MainJson(), ProgressDocument(2));
    BuildManagers();
    StartUp();
    // Fails the rename that puts the finished temporary file in the place of the main file, the
    // last step of a write.
    SaveFileStorage::SetFaultInjector([this](std::string_view operation, const fs::path& target) {
        if (operation == "rename" && target == MainJson()) throw std::runtime_error("full disk");
    });
    Managers::player()->levelingData.curLevel = 3;
    LogCapture log;
    // The failure is logged and does not leave SaveMain as an exception. The main file stays at
    // level 2 while the live player is already at 3.
    save->SaveMain(true, false);
    EXPECT_TRUE(log.Contains("[Save] Failed to write local save at '" + MainJson().string() +
                                 "'. IOException: Failed to commit save at '" +
                                 MainJson().string() + "'.",
                             LogType::Error));
    EXPECT_FALSE(log.Contains("Cloud save was skipped"));  // no upload after a failed write
    EXPECT_EQ(LevelIn(MainJson()), 2);
    EXPECT_FALSE(fs::exists(MainJson().string() + ".tmp"));
    SaveFileStorage::SetFaultInjector({});
    // The live value was kept, so the next save writes level 3 without any repair step.
    save->SaveMain(false, false);
    EXPECT_EQ(LevelIn(MainJson()), 3);
}

// A module whose reaction fails stops the start-up with an error that names it, and no save is
// written in this launch.
TEST_F(SaveManagerTest, AFailingModuleReactionBlocksSaving) {
    Write(MainJson(), ProgressDocument(5));
    const std::string before = Read(MainJson());
    // Assembled by hand instead of through BuildManagers, because ThrowingModule has to be in the
    // tree before Initialize.
    eng::GameObject* m = testing_support::BuildManagersObject();
    eng::GameObject::Create("Throwing", m->transform())->AddComponent<ThrowingModule>();
    managers = m;
    Managers::ResolveManagers(m);
    save = Managers::save();
    save->Initialize(m);
    int raised = 0;
    // Counts DataLoaded, which must not be raised when a module failed: listeners would otherwise
    // act on a half-finished load.
    eng::Connection c = save->DataLoaded.Connect([&](bool) { ++raised; });
    save->PrepareStartupSave();
    try {
        save->CompleteStartupSave();
        ADD_FAILURE() << "no error";
    } catch (const eng::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(),
                     "[Save] Failed in ThrowingModule.OnSaveLoaded. Saving is disabled until the "
                     "next launch.");
        // The message names only the module; the original error has to be found through the
        // description of the exception.
        EXPECT_NE(Tolmek::SaveSystem::Json::DescribeException(e).find("module broke"),
                  std::string::npos);
    }
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(save->IsReady());
    EXPECT_TRUE(save->IsSavingBlocked());
    // Opened after the failure, so an empty log shows that the direct save, the request and the
    // pause are all ignored without a warning. The frame gives the request its chance to be
    // written.
    LogCapture log;
    save->SaveMain(false, false);
    save->RequestSaveMain(false);
    eng::Application::SetPaused(true);
    Frames(1);
    EXPECT_EQ(log.Entries().size(), 0u);
    EXPECT_EQ(Read(MainJson()), before);
}

TEST_F(SaveManagerTest, ClearingTheLocalSaveDeletesItsFilesAndStopsSaving) {
    Write(MainJson(), ProgressDocument(5));
    Write(BackupJson(), ProgressDocument(4));
    Write(MainJson().string() + ".tmp", "left over");
    BuildManagers();
    StartUp();
    // The legacy and recovery files are added after start-up, so they take no part in the choice
    // of the save and only meet the clearing.
    const fs::path legacy = Paths().legacyMain;
    Write(legacy, "legacy");
    Write(Recovery() / "20990101-000000_SaveData.json", "kept");
    LogCapture log;
    save->ClearLocalSave();
    EXPECT_TRUE(
        log.Contains("[Save] Local save files and temporary files were deleted. Saving is "
                     "disabled until the next launch."));
    EXPECT_FALSE(fs::exists(MainJson()));
    EXPECT_FALSE(fs::exists(BackupJson()));
    EXPECT_FALSE(fs::exists(MainJson().string() + ".tmp"));
    EXPECT_FALSE(fs::exists(legacy));
    // Recovery archives are not part of the local save and survive the clearing.
    EXPECT_TRUE(fs::exists(Recovery() / "20990101-000000_SaveData.json"));
    // The live managers still hold level 5, and neither a direct save nor a pause may bring the
    // deleted file back.
    save->SaveMain(false, false);
    eng::Application::SetPaused(true);
    EXPECT_FALSE(fs::exists(MainJson()));
}

TEST_F(SaveManagerTest, TheExportHoldsTheSaveFilesAndTheRecoveryFolder) {
    BuildManagers();
    StartUp();
    EXPECT_FALSE(save->CreateLocalSaveExport().has_value());  // nothing to export yet
    save->SaveMain(false, false);
    Write(Recovery() / "20990101-000000_SaveData.json", "kept");
    std::optional<std::vector<uint8_t>> zip = save->CreateLocalSaveExport();
    ASSERT_TRUE(zip.has_value());
    const std::string bytes(zip->begin(), zip->end());
    // "PK" opens a ZIP file. Entry names are stored uncompressed in it, so they can be searched
    // for in the raw bytes.
    EXPECT_EQ(bytes.substr(0, 2), "PK");
    EXPECT_NE(bytes.find("SaveData.json"), std::string::npos);
    EXPECT_NE(bytes.find("SaveRecovery/20990101-000000_SaveData.json"), std::string::npos);
}

// Through the session: the failing reaction reaches the log as an exception and the session
// never becomes ready.
class SaveSessionTest : public SaveManagerTest {
  protected:
    void TearDown() override {
        // The flag is set through a static function, so it is reset here before a later test can
        // see it.
        UIBootstrap::SetHasException(false);
        SaveManagerTest::TearDown();
    }
};

TEST_F(SaveSessionTest, AFailingModuleReactionReachesTheCrashLog) {
    // Sign-in is set to fail after a short delay, so the session goes on with the local side only.
    eng::platform::Platform::Load(eng::Json{{"signIn", {{"outcome", "failure"}, {"delay", 0.1}}}});
    // The whole tree is put together between the Begin and End calls and is woken afterwards by
    // Awaken, once the log capture is open.
    eng::World::Get().BeginInstantiate();
    eng::GameObject* m = testing_support::BuildManagersObject();
    eng::GameObject::Create("Throwing", m->transform())->AddComponent<ThrowingModule>();
    auto* coordinator = m->AddComponent<GameSessionCoordinator>();
    m->AddComponent<SocialAuthenticator>();
    eng::World::Get().EndInstantiate();
    LogCapture log;
    eng::World::Get().Awaken(m);
    // The coordinator runs the start-up over several frames, so the error is looked for only after
    // enough of them have passed.
    Frames(30);
    EXPECT_TRUE(
        log.Contains("[Save] Failed in ThrowingModule.OnSaveLoaded. Saving is disabled "
                     "until the next launch.",
                     LogType::Exception));
    EXPECT_FALSE(coordinator->IsSessionReady());
    // With no file to load this is a new game, and the failed reaction must keep even its first
    // save from being written.
    EXPECT_FALSE(fs::exists(MainJson()));
}

}  // namespace
}  // namespace save_testing
