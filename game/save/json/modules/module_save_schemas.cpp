#include "game/save/json/modules/module_save_schemas.hpp"

namespace Tolmek::SaveSystem::Modules {

const SaveModuleSchema<PlayerManagerSaveData>& PlayerManagerSaveSchema() {
    using D = PlayerManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("PlayerManager")
                                   .Field("curLocation", &D::curLocation)
                                   .Field("visitedLocations", &D::visitedLocations)
                                   .Field("levelingData", &D::levelingData)
                                   .Field("curHealthPercent", &D::curHealthPercent)
                                   .Field("curSatietyPercent", &D::curSatietyPercent)
                                   .Field("curCheerfulPercent", &D::curCheerfulPercent)
                                   .Field("curHydration", &D::curHydration)
                                   .Field("curLoadingAdvice", &D::curLoadingAdvice)
                                   .Field("exploredAreas", &D::exploredAreas);
    return schema;
}

const SaveModuleSchema<HolesManagerSaveData>& HolesManagerSaveSchema() {
    using D = HolesManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("HolesManager")
                                   .Field("storageResources", &D::storageResources)
                                   .Field("extraFoodPoints", &D::extraFoodPoints)
                                   .Field("buildingsUpgradeState", &D::buildingsUpgradeState)
                                   .Field("repairableState", &D::repairableState);
    return schema;
}

const SaveModuleSchema<ItemsManagerSaveData>& ItemsManagerSaveSchema() {
    using D = ItemsManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("ItemsManager")
                                   .Field("specialItemsActiveState", &D::specialItemsActiveState)
                                   .Field("specialItemsUsingState", &D::specialItemsUsingState)
                                   .Field("goldCheeseState", &D::goldCheeseState)
                                   .Field("iceCheeseState", &D::iceCheeseState);
    return schema;
}

const SaveModuleSchema<SeasonManagerSaveData>& SeasonManagerSaveSchema() {
    using D = SeasonManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("SeasonManager")
                                   .Field("curSeason", &D::curSeason)
                                   .Field("curSeasonCoolodwn", &D::curSeasonCoolodwn)
                                   .Field("isTimeChangeSeason", &D::isTimeChangeSeason);
    return schema;
}

const SaveModuleSchema<ServiceManagerSaveData>& ServiceManagerSaveSchema() {
    using D = ServiceManagerSaveData;
    static const auto schema =
        SaveModuleSchema<D>("ServiceManager")
            .Field("achievementsData", &D::achievementsData)
            .Field("storageResBrought", &D::storageResBrought)
            .Field("isHouseRewarded", &D::isHouseRewarded)
            .Field("curhouseEnterIUCCount", &D::curhouseEnterIUCCount)
            .Field("curForestHoleArrowsCount", &D::curForestHoleArrowsCount)
            .Field("curHomeTransitionsCount", &D::curHomeTransitionsCount)
            .Field("curSceneTransitionsCount", &D::curSceneTransitionsCount)
            .Field("hasSleepButtonBeenPressed", &D::hasSleepButtonBeenPressed)
            .Field("curBuildCount", &D::curBuildCount)
            .Field("totalPlayTimeSeconds", &D::totalPlayTimeSeconds);
    return schema;
}

const SaveModuleSchema<FamilyManagerSaveData>& FamilyManagerSaveSchema() {
    using D = FamilyManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("FamilyManager")
                                   .Field("familyLocation", &D::familyLocation)
                                   .Field("curFamilySatiety", &D::curFamilySatiety)
                                   .Field("haveWife", &D::haveWife)
                                   .Field("wasHaveChild", &D::wasHaveChild)
                                   .Field("children", &D::children);
    return schema;
}

const SaveModuleSchema<QuestManagerSaveData>& QuestManagerSaveSchema() {
    using D = QuestManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("QuestManager")
                                   .Field("isQuestArrowShowed", &D::isQuestArrowShowed)
                                   .Field("curSceneQuestCounter", &D::curSceneQuestCounter);
    return schema;
}

const SaveModuleSchema<SkinManagerSaveData>& SkinManagerSaveSchema() {
    using D = SkinManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("SkinManager")
                                   .Field("skinBuyStates", &D::skinBuyStates)
                                   .Field("curSkin", &D::curSkin)
                                   .Field("kingCatKills", &D::kingCatKills);
    return schema;
}

const SaveModuleSchema<SettingsManagerSaveData>& SettingsManagerSaveSchema() {
    using D = SettingsManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("SettingsManager")
                                   .Field("isLanguageDetected", &D::isLanguageDetected)
                                   .Field("curLanguage", &D::curLanguage)
                                   .Field("curUISize", &D::curUISize)
                                   .Field("curVolume", &D::curVolume)
                                   .Field("curGrass", &D::curGrass)
                                   .Field("curJoystickType", &D::curJoystickType)
                                   .Field("curMaxFps", &D::curMaxFps)
                                   .Field("curMusic", &D::curMusic);
    return schema;
}

const SaveModuleSchema<AdManagerSaveData>& AdManagerSaveSchema() {
    using D = AdManagerSaveData;
    static const auto schema =
        SaveModuleSchema<D>("AdManager").Field("rewardedAdShowedTime", &D::rewardedAdShowedTime);
    return schema;
}

const SaveModuleSchema<TestMan3SaveData>& TestMan3SaveSchema() {
    using D = TestMan3SaveData;
    static const auto schema = SaveModuleSchema<D>("TestMan3").Field("ter", &D::ter);
    return schema;
}

}  // namespace Tolmek::SaveSystem::Modules
