/*
 * Builds save documents and managers objects for the save manager tests, and reads back what a
 * save left on disk. A test normally places files with Write, calls BuildManagers, runs StartUp
 * and then checks the files or the live managers. BuildManagers deletes no files, so calling it
 * again within a test acts as the next launch over the same data directory. The helpers share the
 * managers handle and the save pointer, which are set by BuildManagers or by the test itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/application.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/managers.hpp"
#include "game/save/json/files/save_file_storage.hpp"
#include "game/save/json/modules/game_save_data.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/save/manager/test_man3.hpp"
#include "game/session/register.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/managers_fixture.hpp"

namespace save_testing {

namespace fs = std::filesystem;
namespace modules = Tolmek::SaveSystem::Modules;
using Tolmek::SaveSystem::Json::JsonValue;
using Tolmek::SaveSystem::Json::SaveFileStorage;
using Tolmek::SaveSystem::Json::SaveJsonSerializer;
using Tolmek::SaveSystem::Json::SaveRoot;

// Every saved field away from its new-game value.
inline modules::GameSaveData FullSaveData() {
    using namespace modules;
    GameSaveData d;
    auto& p = d.playerManager;
    p.curLocation = LocationType::House_Bedroom;
    p.visitedLocations = static_cast<LocationType>(1 | 2 | 16 | 128);
    p.levelingData = {7, 123.25f, 900.5f};
    p.curHealthPercent = 0.75f;
    p.curSatietyPercent = 0.1f;
    p.curCheerfulPercent = 0.0f;
    // The float nearest to one third: text written with too few digits would read back as a
    // different value.
    p.curHydration = 0.33333334f;
    p.curLoadingAdvice = 12;
    p.exploredAreas[ExploreAreaId::ForestArea2] = true;
    p.exploredAreas[ExploreAreaId::HouseArea5] = true;
    d.holesManager.storageResources = {{ItemType::Corn, 12, 40}, {ItemType::Branch, 0, 15}};
    d.holesManager.extraFoodPoints = -3;
    d.holesManager.buildingsUpgradeState = {{ConstructionType::Forest_Storage, 2, 4},
                                            {ConstructionType::House_HoleEntrance2, -1, 0}};
    d.holesManager.repairableState = {{ConstructionType::Forest_Bedroom_Nest, 62.5f}};
    d.itemsManager.specialItemsActiveState = {{ItemType::DuckToy, true}};
    // The rows hold three, zero and one entries, so dropping the empty row would move the last
    // one.
    d.itemsManager.specialItemsUsingState = {{true, false, true}, {}, {false}};
    d.itemsManager.goldCheeseState = {true, true, false};
    d.itemsManager.iceCheeseState = {false};
    d.seasonManager = {SeasonType::Winter, 1000.5f, true};
    auto& s = d.serviceManager;
    s.achievementsData.haveFirstAuth = true;
    s.achievementsData.kills = 42;
    s.achievementsData.tastedFood = static_cast<ItemType>(1 | 2 | 256);
    // 9223372036854775807 lies far above 2^53, so passing it through a double on the way to or
    // from text would change it.
    s.storageResBrought = std::numeric_limits<int64_t>::max();
    s.isHouseRewarded = true;
    s.curhouseEnterIUCCount = 2;
    s.curForestHoleArrowsCount = 1;
    s.curHomeTransitionsCount = 5;
    s.curSceneTransitionsCount = 3;
    s.hasSleepButtonBeenPressed = true;
    s.curBuildCount = 9;
    // This has more digits than a float can hold, so narrowing the play time would show.
    s.totalPlayTimeSeconds = 12345.678901234;
    d.familyManager = {
        LocationType::House, 250.5f, true, true, {{0, 37.5f, 1, 0, ChildNeed::None}}};
    d.questManager = {true, 14};
    // One row per skin, the simple and house skins owned: the shape a load leaves.
    d.skinManager = {{{SkinType::Gold, true},
                      {SkinType::Classic, false},
                      {SkinType::Simple, true},
                      {SkinType::Laboratory, false},
                      {SkinType::Decorative, false},
                      {SkinType::Ghost, false},
                      {SkinType::Gray, false},
                      {SkinType::Home, true},
                      {SkinType::Knight, false},
                      {SkinType::Hunter, false},
                      {SkinType::Robot, false},
                      {SkinType::Sphynx, false},
                      {SkinType::White, false},
                      {SkinType::Wizard, false},
                      {SkinType::King, false},
                      {SkinType::Fantasy, false}},
                     SkinType::Gold,
                     2};
    d.settingsManager = {true, 30, 0.5f, 0.8f, 0.0f, JoystickType::Fixed, 0.25f, 0.9f};
    d.adManager.rewardedAdShowedTime = 1700000000;
    d.testMan3.ter = {1.5f, -7, "ok"};
    return d;
}

// A current document whose only progress is the player's level, experience and play time.
inline std::string ProgressDocument(int level, float exp = 0, double playTime = 10,
                                    int version = SaveRoot::CurrentSaveVersion) {
    modules::GameSaveData data;
    data.playerManager.levelingData = {level, exp, 100};
    data.serviceManager.totalPlayTimeSeconds = playTime;
    SaveRoot root = data.BuildSaveRoot();
    // The number is replaced after the root is built, so an older or newer version sits on modules
    // laid out the way the current version writes them.
    root.saveVersion = version;
    return SaveJsonSerializer::Serialize(root);
}

// A session's saved modules under one managers object, driven through the save manager's
// start-up calls directly (no coordinator).
class SaveManagerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterAllGameComponents();
        eng::Application::SetSystemLanguage(10);
    }
    void TearDown() override {
        // The injector is set through a static function, not on the managers, so one left by a
        // test would still act on the file operations of the next test.
        SaveFileStorage::SetFaultInjector({});
        Managers::ClearRegistrations();
        EngineTest::TearDown();
    }

    // A fresh set of managers (the previous set is destroyed), registered and initialised.
    SaveManager* BuildManagers(bool withTestModule = false) {
        // Registrations go first, so that the registry does not point at destroyed managers in
        // between.
        if (managers) {
            Managers::ClearRegistrations();
            eng::Object::DestroyImmediate(managers.Get());
        }
        eng::GameObject* m = testing_support::BuildManagersObject();
        // The extra module joins the tree before Initialize receives it; a test that adds one
        // later calls Initialize again.
        if (withTestModule)
            eng::GameObject::Create("TestMan3", m->transform())->AddComponent<TestMan3>();
        managers = m;
        Managers::ResolveManagers(m);
        // The lookup follows ResolveManagers, which registers this set. A pointer kept from an
        // earlier set is stale from here on.
        save = Managers::save();
        save->Initialize(m);
        return save;
    }
    // The start-up: the local choice, then applying it.
    void StartUp() {
        // The order matters: saving stays off until CompleteStartupSave has run. An exception from
        // a module's OnSaveLoaded leaves through that last call and is not caught here.
        save->PrepareStartupSave();
        save->CheckStartupCloudSave();
        save->CompleteStartupSave();
    }

    SaveManager::SaveFilePaths Paths() const { return save->Paths(); }
    fs::path MainJson() const { return DataDir() / "SaveData.json"; }
    fs::path BackupJson() const { return DataDir() / "SaveData_backup.json"; }
    fs::path Recovery() const { return DataDir() / "SaveRecovery"; }

    static std::string Read(const fs::path& path) {
        // Binary mode keeps the bytes exact. A missing file reads as an empty string, so tests
        // that care about absence ask fs::exists.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const fs::path& path, const std::string& content) {
        // The parent may not exist yet, as with the recovery folder. The temporary stream closes
        // at the end of its statement, so the content can be read as soon as this returns.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::vector<std::string> Names(const fs::path& directory) {
        std::vector<std::string> names;
        // With the error code a missing directory gives an empty list instead of an exception.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(directory, ec))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting lets tests index the names and compare whole
        // lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    static SaveRoot ReadDocument(const fs::path& path) {
        return SaveJsonSerializer::DeserializeFromFile(path);
    }
    int LevelIn(const fs::path& path) const {
        // Reads the file, not the live manager, and expects a document that contains
        // PlayerManager, since the lookup is dereferenced unchecked.
        SaveRoot root = ReadDocument(path);
        return (*root.TryGetModule("PlayerManager"))["levelingData"]["curLevel"].get<int>();
    }

    eng::Ref<eng::GameObject> managers;
    SaveManager* save = nullptr;
};

}  // namespace save_testing
