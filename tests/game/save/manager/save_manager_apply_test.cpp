#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/contracts/contract.hpp"
#include "game/family/family_manager.hpp"
#include "game/player/player_manager.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/skin_manager.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/services/ad_manager.hpp"
#include "game/services/settings_manager.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/season_manager.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

using eng::LogCapture;
using eng::LogType;

// Every module's saved data as the managers now hold it.
modules::GameSaveData FromManagers() {
    modules::GameSaveData d;
    d.playerManager = Managers::player()->SaveData();
    d.holesManager = Managers::holes()->SaveData();
    d.itemsManager = Managers::items()->SaveData();
    d.seasonManager = Managers::season()->SaveData();
    d.serviceManager = Managers::service()->SaveData();
    d.familyManager = Managers::family()->SaveData();
    d.questManager = Managers::quest()->SaveData();
    d.skinManager = Managers::skin()->SaveData();
    d.settingsManager = Managers::settings()->SaveData();
    d.adManager = Managers::ad()->SaveData();
    return d;
}

// The same module objects, whatever their order in the document.
void ExpectSameModules(const SaveRoot& actual, const SaveRoot& expected) {
    ASSERT_EQ(actual.modules.size(), expected.modules.size());
    for (const auto& [name, fields] : expected.modules.items()) {
        ASSERT_NE(actual.TryGetModule(name), nullptr) << name;
        EXPECT_EQ(actual.TryGetModule(name)->dump(), fields.dump()) << name;
    }
}

// Every field of every module, through the real managers: a document applied to fresh managers
// and saved, then loaded into another fresh set and saved again, gives the same bytes.
TEST_F(SaveManagerTest, EveryModuleRoundTripsThroughTheManagers) {
    modules::GameSaveData full = FullSaveData();
    const SaveRoot source = full.BuildSaveRoot(true);
    Write(MainJson(), SaveJsonSerializer::Serialize(source));
    BuildManagers(true);
    LogCapture log;
    StartUp();
    EXPECT_EQ(log.CountOfType(LogType::Warning) + log.CountOfType(LogType::Error), 0);
    EXPECT_TRUE(log.Contains("1.5 -7 ok", LogType::Log));  // the test module's values
    for (ISaveable* module : save->Saveables())
        EXPECT_EQ(save->SaveableLoadResult(module), true) << module->SaveBinding().ModuleName();
    ExpectSameModules(FromManagers().BuildSaveRoot(), full.BuildSaveRoot());

    save->SaveMain(false, false);
    const std::string first = Read(MainJson());
    ExpectSameModules(ReadDocument(MainJson()), source);

    fs::remove(BackupJson());
    BuildManagers(true);
    StartUp();
    save->SaveMain(false, false);
    EXPECT_EQ(Read(MainJson()), first);
    EXPECT_EQ(Read(BackupJson()), first);
}

// A new game: every module hears false, nothing is written until a save point, and the first
// language detection follows the system language.
TEST_F(SaveManagerTest, ANewGameReportsFalseAndDetectsTheLanguage) {
    eng::Application::SetSystemLanguage(38);  // Ukrainian: Russian texts
    BuildManagers(true);
    std::vector<bool> loadedEvents;
    eng::Connection c = save->DataLoaded.Connect([&](bool loaded) {
        loadedEvents.push_back(loaded);
        EXPECT_FALSE(Managers::settings()->isLanguageDetected);  // detection follows the event
    });
    LogCapture log;
    StartUp();
    EXPECT_EQ(loadedEvents, std::vector<bool>{false});
    EXPECT_TRUE(save->IsReady());
    EXPECT_FALSE(save->IsLoaded());
    EXPECT_EQ(save->LoadedPlayTimeSeconds(), 0.0);
    EXPECT_FALSE(save->WasLoadedFromCloud());
    for (ISaveable* module : save->Saveables())
        EXPECT_EQ(save->SaveableLoadResult(module), false);
    EXPECT_FALSE(log.Contains("10 5 fer"));  // the test module logs only after a load
    EXPECT_EQ(Managers::settings()->curLanguage, 30);
    EXPECT_TRUE(Managers::settings()->isLanguageDetected);
    EXPECT_EQ(Contract<IProgressSource>::Get(), save);
    EXPECT_FALSE(fs::exists(MainJson()));
    save->CompleteStartupSave();  // once per launch
    EXPECT_EQ(loadedEvents.size(), 1u);
}

TEST_F(SaveManagerTest, ALoadedLanguageIsKeptAndThePlayTimeIsReported) {
    eng::Application::SetSystemLanguage(30);
    modules::GameSaveData data;
    data.settingsManager.isLanguageDetected = true;
    data.settingsManager.curLanguage = 10;
    data.serviceManager.totalPlayTimeSeconds = 77.5;
    Write(MainJson(), SaveJsonSerializer::Serialize(data.BuildSaveRoot()));
    BuildManagers();
    StartUp();
    EXPECT_TRUE(save->IsLoaded());
    EXPECT_EQ(save->LoadedPlayTimeSeconds(), 77.5);
    EXPECT_EQ(Managers::settings()->curLanguage, 10);
}

// Partly readable documents: each bad field keeps its value and is reported, and a module that
// was not completely applied is not reported as loaded. Modules missing from the document keep
// their values; modules unknown to the game are ignored.
TEST_F(SaveManagerTest, BadFieldsAndMissingModulesAreReportedPerModule) {
    SaveRoot root = FullSaveData().BuildSaveRoot();
    auto& player = *root.TryGetModule("PlayerManager");
    player["curHealthPercent"] = "lots";
    player["curLoadingAdvice"] = nullptr;
    (*root.TryGetModule("FamilyManager"))["haveWife"] = nullptr;
    root.modules.erase("SkinManager");
    root.modules["RemovedManager"] = JsonValue::object();
    Write(MainJson(), SaveJsonSerializer::Serialize(root));
    BuildManagers();
    Managers::player()->curHealthPercent = 0.5f;
    LogCapture log;
    StartUp();
    EXPECT_TRUE(save->IsLoaded());
    EXPECT_TRUE(
        log.Contains("[Save] Field curHealthPercent has an invalid saved value. ", LogType::Error));
    EXPECT_TRUE(log.Contains("[Save] Module PlayerManager failed to apply field curHealthPercent.",
                             LogType::Warning));
    EXPECT_TRUE(log.Contains("[Save] Field curLoadingAdvice is null, but the target type is ",
                             LogType::Error));
    EXPECT_TRUE(
        log.Contains("[Save] Field haveWife is null, but the target type is ", LogType::Error));
    EXPECT_TRUE(
        log.Contains("[Save] No saved data was found for module SkinManager.", LogType::Warning));
    EXPECT_FLOAT_EQ(Managers::player()->curHealthPercent, 0.5f);
    EXPECT_EQ(Managers::player()->curLoadingAdvice, 0);
    EXPECT_EQ(Managers::player()->levelingData.curLevel, 7);  // the other fields applied
    EXPECT_EQ(Managers::family()->curFamilySatiety, 250.5f);
    // A module counts as loaded even when single fields were refused.
    EXPECT_EQ(save->SaveableLoadResult(Managers::player()), true);
    EXPECT_EQ(save->SaveableLoadResult(Managers::family()), true);
    EXPECT_EQ(save->SaveableLoadResult(Managers::skin()), false);
    EXPECT_EQ(save->SaveableLoadResult(Managers::holes()), true);
    save->SaveMain(false, false);
    EXPECT_EQ(ReadDocument(MainJson()).TryGetModule("RemovedManager"), nullptr);
}

// The modules in the order found under the managers object: the order of every document.
TEST_F(SaveManagerTest, ModulesAreWrittenInHierarchyOrder) {
    BuildManagers(true);
    StartUp();
    save->SaveMain(false, false);
    std::vector<std::string> names;
    const SaveRoot document = ReadDocument(MainJson());
    for (const auto& [name, fields] : document.modules.items())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"PlayerManager", "ItemsManager", "HolesManager",
                                               "FamilyManager", "SeasonManager", "QuestManager",
                                               "SettingsManager", "AdManager", "SkinManager",
                                               "ServiceManager", "TestMan3"}));
}

}  // namespace
}  // namespace save_testing
