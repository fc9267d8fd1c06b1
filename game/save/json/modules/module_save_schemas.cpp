/*
 * Describes how each saved module maps to a document: one function per module returns a schema
 * that pairs a key with a pointer to a data member and, for some fields, a value check. The
 * schemas hold no save data themselves; a binding joins one to a particular data object, so one
 * schema can serve many objects. Each is built on the first call to its function and shared from
 * then on. The field chains follow the member order of the data structs, which is the order of the
 * fields in the saved document.
 */
#include "game/save/json/modules/module_save_schemas.hpp"

#include "game/save/json/modules/module_value_checks.hpp"

namespace Tolmek::SaveSystem::Modules {

// The quoted keys are separate from the C++ names: renaming a member leaves the document as it
// was, while changing a key alters the format and parts it from saves already written.
const SaveModuleSchema<PlayerManagerSaveData>& PlayerManagerSaveSchema() {
    using D = PlayerManagerSaveData;
    // Plain auto makes the schema an object of its own, even if the chained calls return a
    // reference to the temporary they start from. As a function-local static it is initialised
    // once, also under concurrent first calls, and the returned reference stays valid until static
    // destruction at exit.
    static const auto schema =
        SaveModuleSchema<D>("PlayerManager")
            .Field("curLocation", &D::curLocation)
            .Field("visitedLocations", &D::visitedLocations)
            .Field("levelingData", &D::levelingData, LevelingRanges())
            .Field("curHealthPercent", &D::curHealthPercent, FiniteFloat())
            .Field("curSatietyPercent", &D::curSatietyPercent, FiniteFloat())
            .Field("curCheerfulPercent", &D::curCheerfulPercent, FiniteFloat())
            .Field("curHydration", &D::curHydration, FiniteFloat())
            .Field("curLoadingAdvice", &D::curLoadingAdvice)
            .Field("exploredAreas", &D::exploredAreas);
    return schema;
}

// The three lists are passed without a check argument here; only the scalar extraFoodPoints has
// one, and its new-game value of 0 is the lowest that a non-negative rule admits.
const SaveModuleSchema<HolesManagerSaveData>& HolesManagerSaveSchema() {
    using D = HolesManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("HolesManager")
                                   .Field("storageResources", &D::storageResources)
                                   .Field("extraFoodPoints", &D::extraFoodPoints, NotNegative())
                                   .Field("buildingsUpgradeState", &D::buildingsUpgradeState)
                                   .Field("repairableState", &D::repairableState);
    return schema;
}

// specialItemsUsingState is a list of bool lists, so its inner lists may differ in length; nothing
// in this schema ties their sizes to specialItemsActiveState.
const SaveModuleSchema<ItemsManagerSaveData>& ItemsManagerSaveSchema() {
    using D = ItemsManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("ItemsManager")
                                   .Field("specialItemsActiveState", &D::specialItemsActiveState)
                                   .Field("specialItemsUsingState", &D::specialItemsUsingState)
                                   .Field("goldCheeseState", &D::goldCheeseState)
                                   .Field("iceCheeseState", &D::iceCheeseState);
    return schema;
}

// The key "curSeasonCoolodwn" is part of the format as spelled, so correcting it would be a format
// change and not a tidy-up.
const SaveModuleSchema<SeasonManagerSaveData>& SeasonManagerSaveSchema() {
    using D = SeasonManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("SeasonManager")
                                   .Field("curSeason", &D::curSeason, KnownMember<SeasonType>())
                                   .Field("curSeasonCoolodwn", &D::curSeasonCoolodwn, FiniteFloat())
                                   .Field("isTimeChangeSeason", &D::isTimeChangeSeason);
    return schema;
}

// Several neighbouring counters share the type int32_t, so a key paired with the wrong one still
// compiles; compare both halves of each line when editing. totalPlayTimeSeconds takes the double
// check because the member is a double, unlike the float fields of the other modules.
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
            .Field("totalPlayTimeSeconds", &D::totalPlayTimeSeconds, FiniteDouble());
    return schema;
}

// curFamilySatiety starts at -1 to mean not yet initialised, so its check has to let negative
// numbers through; a rule such as NotNegative would refuse a new game's own value. The check on
// children is given for the list field as a whole.
const SaveModuleSchema<FamilyManagerSaveData>& FamilyManagerSaveSchema() {
    using D = FamilyManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("FamilyManager")
                                   .Field("familyLocation", &D::familyLocation)
                                   .Field("curFamilySatiety", &D::curFamilySatiety, FiniteFloat())
                                   .Field("haveWife", &D::haveWife)
                                   .Field("wasHaveChild", &D::wasHaveChild)
                                   .Field("children", &D::children, ChildrenCount());
    return schema;
}

// Neither field has a check argument, so this schema sets no range of its own for the counter.
const SaveModuleSchema<QuestManagerSaveData>& QuestManagerSaveSchema() {
    using D = QuestManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("QuestManager")
                                   .Field("isQuestArrowShowed", &D::isQuestArrowShowed)
                                   .Field("curSceneQuestCounter", &D::curSceneQuestCounter);
    return schema;
}

// curSkin holds a single choice, which suits a known-member check. A flags field such as
// visitedLocations in PlayerManager can hold a combination that is no single member, and has no
// such check.
const SaveModuleSchema<SkinManagerSaveData>& SkinManagerSaveSchema() {
    using D = SkinManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("SkinManager")
                                   .Field("skinBuyStates", &D::skinBuyStates)
                                   .Field("curSkin", &D::curSkin, KnownMember<SkinType>())
                                   .Field("kingCatKills", &D::kingCatKills);
    return schema;
}

// Language codes have gaps, 10 for English and 30 for Russian, so a plain minimum and maximum
// would not be enough to tell a known code. Volume and music share one check, while curGrass and
// curMaxFps take the wider float check.
const SaveModuleSchema<SettingsManagerSaveData>& SettingsManagerSaveSchema() {
    using D = SettingsManagerSaveData;
    static const auto schema = SaveModuleSchema<D>("SettingsManager")
                                   .Field("isLanguageDetected", &D::isLanguageDetected)
                                   .Field("curLanguage", &D::curLanguage, KnownLanguage())
                                   .Field("curUISize", &D::curUISize, FiniteFloat())
                                   .Field("curVolume", &D::curVolume, UnitShare())
                                   .Field("curGrass", &D::curGrass, FiniteFloat())
                                   .Field("curJoystickType", &D::curJoystickType)
                                   .Field("curMaxFps", &D::curMaxFps, FiniteFloat())
                                   .Field("curMusic", &D::curMusic, UnitShare());
    return schema;
}

// The member is an int64_t count of seconds, so times past the 32-bit limit of 2147483647 still
// fit.
const SaveModuleSchema<AdManagerSaveData>& AdManagerSaveSchema() {
    using D = AdManagerSaveData;
    static const auto schema =
        SaveModuleSchema<D>("AdManager").Field("rewardedAdShowedTime", &D::rewardedAdShowedTime);
    return schema;
}

// Built only if something asks for it: GameSaveData does so when its test flag is set, so an
// ordinary save never constructs this schema through that path.
const SaveModuleSchema<TestMan3SaveData>& TestMan3SaveSchema() {
    using D = TestMan3SaveData;
    static const auto schema = SaveModuleSchema<D>("TestMan3").Field("ter", &D::ter);
    return schema;
}

}  // namespace Tolmek::SaveSystem::Modules
