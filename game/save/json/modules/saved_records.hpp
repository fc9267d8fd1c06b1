/*
 * Defines the plain structs that saved modules store and, for each, a SaveRecordTraits
 * specialization that ties JSON keys to fields through member pointers. The structs know nothing
 * of the format; the traits carry the type name and the list of members. The two halves must be
 * kept in step by hand, since a field missing from its members list still compiles but gets no
 * key. Fields have default values, so a fresh record is fully initialized.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "game/save/json/modules/saved_kinds.hpp"
#include "game/save/json/save_record.hpp"

// The records that saved modules hold. Each is written as an object with one key per saved member
// (members at their type's default are left out); obsolete members are kept for the legacy import
// only.
namespace Tolmek::SaveSystem::Modules {

// The player's level record.
struct LevelingData {
    // LevelingRanges refuses anything below 1, so a fresh record passes only after its level is
    // set.
    int32_t curLevel = 0;
    float curExp = 0;
    // 0 is also what LevelingRanges puts in place of a cost that is not finite.
    float maxExp = 0;
};

// One child of the family (FamilyManager.ChildLevelingData).
struct ChildLevelingData {
    float curExp = 0;      // obsolete: the experience of the old format, written only on import
    float xpPerc = 0;      // growth of the current stage, 0 to 100
    // The starting value 0 is neither of the two stages.
    int32_t curStage = 0;  // 1 growing, 2 adult
    float curLove = 0;     // obsolete
    ChildNeed curNeed = ChildNeed::None;
};

// One storage record shared by both holes (HolesManager.StorageRes).
struct StorageRes {
    ItemType type = ItemType::None;
    int32_t curCount = 0;
    int32_t maxCount = 0;
};

// A building's upgrade level; -1 is not built (HolesManager.BuildingUpgradeState).
struct BuildingUpgradeState {
    // ConstructionType has no None row, so the braces give the enumeration's value 0; set the type
    // explicitly before relying on the record.
    ConstructionType type{};
    // Starts at 0, not -1, so a fresh record does not read as not built.
    int32_t curUpgrade = 0;
    int32_t maxUpgrade = 0;
};

// A nest's durability (HolesManager.RepairableState).
struct RepairableState {
    ConstructionType type{};
    float curDurable = 0;
};

// Pairs one item type with its flag; a fresh record names None and has nothing to collect.
struct SpecialItemState {
    ItemType type = ItemType::None;
    bool state = false;  // the special item is still to be collected
};

struct SkinBuyState {
    SkinType type = SkinType::Simple;
    // The spelling matches the saved key in the traits below. The field can be renamed on its own,
    // but a new key would change the format.
    bool isBuyed = false;
};

// Local achievement flags and counters.
struct AchievementsData {
    bool haveFirstAuth = false;
    bool goldRushState = false;
    bool thankyouState = false;
    bool loveState = false;  // obsolete
    // Whole seconds in an int32_t, which has room for about 68 years.
    int32_t thankYouElapsedSeconds = 0;
    bool marriageState = false;
    int32_t wifeGiftCount = 0;  // obsolete
    bool genesState = false;
    bool responsibleParentsState = false;
    bool happyFamilyState = false;  // obsolete
    bool deepSleepState = false;
    bool firstBrickState = false;
    bool jacuzziState = false;
    bool moleState = false;
    bool apartmentState = false;
    bool hardWorkerState = false;
    bool mrDollarState = false;
    bool littleMonsterState = false;
    bool homeSweetHomeState = false;
    bool trueGamerState = false;
    bool soldierState = false;
    int32_t kills = 0;
    bool gathererState = false;
    int32_t collectedFood = 0;
    bool cleanerState = false;
    int32_t collectedNotFood = 0;
    // One ItemType field carries several foods at once, so test it for a flag rather than
    // comparing it with a single item.
    ItemType tastedFood = ItemType::None;  // flags of the foods tasted
    bool gourmetState = false;
    int32_t eatCount = 0;
    bool gluttonState = false;
    bool forestOwnerState = false;
};

// The developer test module's record (TestMan3.Tur).
struct TestMan3Tur {
    float f1 = 10;
    int32_t i1 = 5;
    // An empty optional and an empty string are distinct values; a fresh record holds neither.
    std::optional<std::string> s1 = "fer";
};

}  // namespace Tolmek::SaveSystem::Modules

namespace Tolmek::SaveSystem::Json {

template <>
struct SaveRecordTraits<Modules::LevelingData> {
    using R = Modules::LevelingData;
    static constexpr std::string_view typeName = "LevelingData";
    // A tuple is needed because the member pointers differ in type, int32_t for curLevel and float
    // for the others. The quoted text is the key and the pointer picks the field, so swapping two
    // pointers of the same type, such as curExp and maxExp, would still compile.
    static constexpr auto members =
        std::make_tuple(Member("curLevel", &R::curLevel), Member("curExp", &R::curExp),
                        Member("maxExp", &R::maxExp));
};

// curExp and curLove are marked through ObsoleteMember; that mark, not the comment on the field,
// is what the code sees.
template <>
struct SaveRecordTraits<Modules::ChildLevelingData> {
    using R = Modules::ChildLevelingData;
    static constexpr std::string_view typeName = "FamilyManager.ChildLevelingData";
    static constexpr auto members =
        std::make_tuple(ObsoleteMember("curExp", &R::curExp), Member("xpPerc", &R::xpPerc),
                        Member("curStage", &R::curStage), ObsoleteMember("curLove", &R::curLove),
                        Member("curNeed", &R::curNeed));
};

template <>
struct SaveRecordTraits<Modules::StorageRes> {
    using R = Modules::StorageRes;
    // The type name has a HolesManager prefix although the struct is not nested in a class of that
    // name, so it is written out by hand.
    static constexpr std::string_view typeName = "HolesManager.StorageRes";
    static constexpr auto members =
        std::make_tuple(Member("type", &R::type), Member("curCount", &R::curCount),
                        Member("maxCount", &R::maxCount));
};

template <>
struct SaveRecordTraits<Modules::BuildingUpgradeState> {
    using R = Modules::BuildingUpgradeState;
    static constexpr std::string_view typeName = "HolesManager.BuildingUpgradeState";
    static constexpr auto members =
        std::make_tuple(Member("type", &R::type), Member("curUpgrade", &R::curUpgrade),
                        Member("maxUpgrade", &R::maxUpgrade));
};

template <>
struct SaveRecordTraits<Modules::RepairableState> {
    using R = Modules::RepairableState;
    static constexpr std::string_view typeName = "HolesManager.RepairableState";
    static constexpr auto members =
        std::make_tuple(Member("type", &R::type), Member("curDurable", &R::curDurable));
};

template <>
struct SaveRecordTraits<Modules::SpecialItemState> {
    using R = Modules::SpecialItemState;
    static constexpr std::string_view typeName = "SpecialItemState";
    static constexpr auto members =
        std::make_tuple(Member("type", &R::type), Member("state", &R::state));
};

template <>
struct SaveRecordTraits<Modules::SkinBuyState> {
    using R = Modules::SkinBuyState;
    static constexpr std::string_view typeName = "SkinBuyState";
    static constexpr auto members =
        std::make_tuple(Member("type", &R::type), Member("isBuyed", &R::isBuyed));
};

template <>
struct SaveRecordTraits<Modules::AchievementsData> {
    using R = Modules::AchievementsData;
    static constexpr std::string_view typeName = "AchievementsData";
    // Lists all 31 fields of the struct, three of them obsolete: loveState, wifeGiftCount and
    // happyFamilyState. The order is the struct's own, which makes a forgotten field easier to
    // spot.
    static constexpr auto members = std::make_tuple(
        Member("haveFirstAuth", &R::haveFirstAuth), Member("goldRushState", &R::goldRushState),
        Member("thankyouState", &R::thankyouState), ObsoleteMember("loveState", &R::loveState),
        Member("thankYouElapsedSeconds", &R::thankYouElapsedSeconds),
        Member("marriageState", &R::marriageState),
        ObsoleteMember("wifeGiftCount", &R::wifeGiftCount), Member("genesState", &R::genesState),
        Member("responsibleParentsState", &R::responsibleParentsState),
        ObsoleteMember("happyFamilyState", &R::happyFamilyState),
        Member("deepSleepState", &R::deepSleepState),
        Member("firstBrickState", &R::firstBrickState), Member("jacuzziState", &R::jacuzziState),
        Member("moleState", &R::moleState), Member("apartmentState", &R::apartmentState),
        Member("hardWorkerState", &R::hardWorkerState), Member("mrDollarState", &R::mrDollarState),
        Member("littleMonsterState", &R::littleMonsterState),
        Member("homeSweetHomeState", &R::homeSweetHomeState),
        Member("trueGamerState", &R::trueGamerState), Member("soldierState", &R::soldierState),
        Member("kills", &R::kills), Member("gathererState", &R::gathererState),
        Member("collectedFood", &R::collectedFood), Member("cleanerState", &R::cleanerState),
        Member("collectedNotFood", &R::collectedNotFood), Member("tastedFood", &R::tastedFood),
        Member("gourmetState", &R::gourmetState), Member("eatCount", &R::eatCount),
        Member("gluttonState", &R::gluttonState), Member("forestOwnerState", &R::forestOwnerState));
};

template <>
struct SaveRecordTraits<Modules::TestMan3Tur> {
    using R = Modules::TestMan3Tur;
    static constexpr std::string_view typeName = "TestMan3.Tur";
    // The only members list here with an optional string, next to a float and an integer.
    static constexpr auto members =
        std::make_tuple(Member("f1", &R::f1), Member("i1", &R::i1), Member("s1", &R::s1));
};

}  // namespace Tolmek::SaveSystem::Json
