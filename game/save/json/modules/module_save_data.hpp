#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/save/json/modules/saved_records.hpp"

// The saved fields of every saved module, as plain data that the module embeds. Field order is
// the order of the fields in the saved document; the initial values are those of a new game.
namespace Tolmek::SaveSystem::Modules {

inline std::map<ExploreAreaId, bool> AllExploreAreasUnexplored() {
    std::map<ExploreAreaId, bool> areas;
    for (ExploreAreaId id : kAllExploreAreaIds)
        areas[id] = false;
    return areas;
}

struct PlayerManagerSaveData {
    LocationType curLocation = LocationType::Forest;
    LocationType visitedLocations = LocationType::Forest;  // flags of every location entered
    LevelingData levelingData{1, 0.0f, 0.0f};              // authored for a new game
    float curHealthPercent = 1;
    float curSatietyPercent = 1;
    float curCheerfulPercent = 1;
    float curHydration = 1;
    int32_t curLoadingAdvice = 0;
    std::map<ExploreAreaId, bool> exploredAreas = AllExploreAreasUnexplored();
};

struct HolesManagerSaveData {
    std::vector<StorageRes> storageResources;  // authored
    int32_t extraFoodPoints = 0;
    std::vector<BuildingUpgradeState> buildingsUpgradeState;  // authored
    std::vector<RepairableState> repairableState;             // made at initialisation
};

struct ItemsManagerSaveData {
    std::vector<SpecialItemState> specialItemsActiveState;  // authored
    std::vector<std::vector<bool>> specialItemsUsingState;
    std::vector<bool> goldCheeseState;
    std::vector<bool> iceCheeseState;
};

struct SeasonManagerSaveData {
    SeasonType curSeason = SeasonType::Summer;
    float curSeasonCoolodwn = 0;
    bool isTimeChangeSeason = false;
};

struct ServiceManagerSaveData {
    AchievementsData achievementsData;
    int64_t storageResBrought = 0;
    bool isHouseRewarded = false;
    int32_t curhouseEnterIUCCount = 0;
    int32_t curForestHoleArrowsCount = 0;
    int32_t curHomeTransitionsCount = 0;
    int32_t curSceneTransitionsCount = 0;
    bool hasSleepButtonBeenPressed = false;
    int32_t curBuildCount = 0;
    double totalPlayTimeSeconds = 0;
};

struct FamilyManagerSaveData {
    LocationType familyLocation = LocationType::Forest;
    float curFamilySatiety = -1;  // -1: not yet initialised
    bool haveWife = false;
    bool wasHaveChild = false;
    std::vector<ChildLevelingData> children;
};

struct QuestManagerSaveData {
    bool isQuestArrowShowed = false;
    int32_t curSceneQuestCounter = 0;
};

struct SkinManagerSaveData {
    std::vector<SkinBuyState> skinBuyStates;
    SkinType curSkin = SkinType::Simple;
    int32_t kingCatKills = 0;
};

struct SettingsManagerSaveData {
    bool isLanguageDetected = false;
    int32_t curLanguage = 10;  // the system-language code: English 10, Russian 30
    float curUISize = 1;
    float curVolume = 1;
    float curGrass = 0.2f;
    JoystickType curJoystickType = JoystickType::Mobile;
    float curMaxFps = 1;
    float curMusic = 1;
};

struct AdManagerSaveData {
    int64_t rewardedAdShowedTime = 0;  // wall-clock seconds
};

// The developer test module, saved only when placed among the managers.
struct TestMan3SaveData {
    TestMan3Tur ter;
};

}  // namespace Tolmek::SaveSystem::Modules
