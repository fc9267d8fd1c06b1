/*
 * Tests the building side of the holes manager: entrance prices, upgrades, nest wear and repair,
 * level bonuses and the state snapshot. A test writes the building records first, adds any bonus
 * configs, and then calls Init, which checks the records, creates the nests' durability and
 * applies the bonuses of buildings already standing. Upgrades and repairs afterwards check the
 * whole price, pay it from the storage and change the record. In the records level -1 means not
 * built and 0 is the first built level.
 */
#include <gtest/gtest.h>

#include "game/foundation/state_dump.hpp"
#include "game/world/building_bonus_config.hpp"
#include "tests/game/world/holes_fixture.hpp"

namespace holes_testing {
namespace {

using eng::LogCapture;
using eng::LogType;
using BCT = BuildConditionType;

GameConditionList Food(int value) {
    return {{{BCT::Food, value}}};
}

class HolesBuildingsTest : public HolesTest {
  protected:
    // Replaces all records at once. Init validates what it finds here, so a test that depends on
    // those checks calls this first.
    void Buildings(std::vector<HolesManager::BuildingUpgradeState> states) {
        holes->buildingsUpgradeState = std::move(states);
    }
    // The config becomes a child of the manager's object, which is how Init finds it; nothing else
    // registers it. The object's name matters too, as the error messages quote it.
    BuildingBonusConfig* AddConfig(const char* name, ConstructionType type,
                                   std::vector<BuildingBonusConfig::LevelBonus> levels) {
        auto* go = eng::GameObject::Create(name, object->transform());
        auto* config = go->AddComponent<BuildingBonusConfig>();
        config->_type = type;
        config->_levels = std::move(levels);
        return config;
    }
    // Dereferences the lookup directly, so the building must have a record.
    int Level(ConstructionType type) { return holes->FindUpgradeState(type)->curUpgrade; }
    float Durability(ConstructionType type) { return holes->FindRepairableState(type)->curDurable; }
    // One row of a bonus table with a single characteristic and no gameplay effects.
    static BuildingBonusConfig::LevelBonus CornBonus(float value) {
        return {{{ModCharId{"_cornStoragePointsBonus"}, value}}, {}};
    }
};

// Whichever entrance is built n-th pays the n-th stage; past the last stage the last price holds.
TEST_F(HolesBuildingsTest, EntrancesPayTheStageOfTheirSide) {
    holes->_forestEntranceConditions = {Food(10), Food(20), Food(30)};
    // The second house stage is deliberately empty, to show that it is refused and not treated as
    // free.
    holes->_houseEntranceConditions = {Food(5), {}};
    const int forestBuilt[] = {0, 1, 2, 3};
    const int expectedPrice[] = {10, 20, 30, 30};
    const ConstructionType forest[] = {
        ConstructionType::Forest_HoleEntrance1, ConstructionType::Forest_HoleEntrance2,
        ConstructionType::Forest_HoleEntrance3, ConstructionType::Forest_HoleEntrance4};
    for (int i = 0; i < 4; ++i) {
        std::vector<HolesManager::BuildingUpgradeState> states;
        // The first forestBuilt[i] entrances stand at level 0 and the rest at -1.
        for (int e = 0; e < 4; ++e)
            states.push_back({forest[e], e < forestBuilt[i] ? 0 : -1, 0});
        Buildings(states);
        const GameConditionList* price = nullptr;
        // The question is always about the fourth entrance, so the price can only come from the
        // number already built. With three built the index would be 3, past the three stages, and
        // the last price of 30 is used again.
        ASSERT_TRUE(holes->TryGetEntranceConditions(forest[3], price)) << i;
        EXPECT_EQ(price->conditions[0].value, expectedPrice[i]);
        EXPECT_EQ(holes->GetBuiltEntrancesCount(HolesManager::ForestEntranceMask), forestBuilt[i]);
    }
    // The house side: the first stage, then an empty last stage that refuses.
    const GameConditionList* price = nullptr;
    Buildings({{ConstructionType::House_HoleEntrance1, -1, 0}});
    EXPECT_TRUE(holes->TryGetEntranceConditions(ConstructionType::House_HoleEntrance2, price));
    // One house entrance stands, so the index moves to 1, the empty stage. The second entrance has
    // no record in either house case, and a price does not need one.
    Buildings({{ConstructionType::House_HoleEntrance1, 0, 0}});
    EXPECT_FALSE(holes->TryGetEntranceConditions(ConstructionType::House_HoleEntrance2, price));
    EXPECT_FALSE(holes->TryGetEntranceConditions(ConstructionType::Forest_Storage, price));
    // The successful call above had set the pointer, so a refusal must clear it and not leave the
    // old price behind.
    EXPECT_EQ(price, nullptr);
    holes->_forestEntranceConditions.clear();
    // With no stages there is no last price to fall back on, so the call refuses.
    EXPECT_FALSE(holes->TryGetEntranceConditions(ConstructionType::Forest_HoleEntrance1, price));
}

// The sets are bit masks. 32768 passes together with 65536 but not with 256, so one set may not
// mix the two sides. An empty set is refused although it is formally a subset of either family,
// and one foreign bit spoils a set.
TEST_F(HolesBuildingsTest, EntranceTargetsAreSubsetsOfOneFamily) {
    const std::pair<int, bool> cases[] = {
        {512 | 1024, true},                // forest entrances 2 and 3
        {256 | 32768, false}, {1, false},  // the forest storage
        {0, false},           {65536, true}, {32768 | 65536, true}, {2048 | 2, false},
    };
    for (const auto& [set, expected] : cases)
        EXPECT_EQ(HolesManager::IsEntranceTarget(set), expected) << set;
}

// The test supplies no nest records; Init creates both itself, the forest nest first.
TEST_F(HolesBuildingsTest, ANewGameHasBothNestsAtFullDurability) {
    Init({});
    ASSERT_EQ(holes->repairableState.size(), 2u);
    EXPECT_EQ(holes->repairableState[0].type, ConstructionType::Forest_Bedroom_Nest);
    EXPECT_EQ(holes->repairableState[1].type, ConstructionType::House_Bedroom_Nest);
    EXPECT_EQ(Durability(ConstructionType::Forest_Bedroom_Nest), 100.0f);
    EXPECT_EQ(Durability(ConstructionType::House_Bedroom_Nest), 100.0f);
}

// A built nest loses the authored durability per sleep down to 0 and no further; a nest that is
// not built does not wear.
TEST_F(HolesBuildingsTest, SleepsWearABuiltNest) {
    Buildings({{ConstructionType::Forest_Bedroom_Nest, 0, 2},
               {ConstructionType::House_Bedroom_Nest, -1, 2}});
    Init({});
    // Each sleep takes 25 from a maximum of 100. The fifth sleep finds 0 and must return 0, not
    // -25.
    const float expected[] = {75, 50, 25, 0, 0};
    for (float e : expected)
        EXPECT_EQ(holes->WearNestBySleep(ConstructionType::Forest_Bedroom_Nest, 100.0f), e);
    EXPECT_EQ(holes->WearNestBySleep(ConstructionType::House_Bedroom_Nest, 100.0f), 100.0f);
}

// `step` is the share of the maximum that one repair step restores, so 0.25 of 100 is 25 points.
struct RepairStepCase {
    float cur;
    float max;
    float step;
    int expectedSteps;
};

TEST_F(HolesBuildingsTest, RepairStepsGrowWithTheDamage) {
    // The count is the missing durability divided by one step, rounded up: 50 / 25 = 2, while 0.5
    // / 25 still costs a whole step. A durability of -10 counts as 0, giving 4 steps where 110 /
    // 25 would round up to 5. At 0 of 40 with 0.1 the answer must be exactly 10, without float
    // error adding an eleventh step.
    const RepairStepCase cases[] = {
        {50, 100, 0.25f, 2},  {0, 100, 0.25f, 4},  {99.5f, 100, 0.25f, 1},
        {100, 100, 0.25f, 0}, {75, 100, 0.25f, 1}, {-10, 100, 0.25f, 4},
        {0, 40, 0.1f, 10},    {0, 0, 0.25f, 0},  // a zero maximum: nothing can be missing
        {0, -5, 0.25f, 0},
    };
    for (const RepairStepCase& c : cases)
        EXPECT_EQ(HolesManager::RepairSteps(c.cur, c.max, c.step), c.expectedSteps)
            << c.cur << " of " << c.max;
    LogCapture log;
    EXPECT_EQ(HolesManager::RepairSteps(30, 100, 0.0f), 1);  // a zero step: one step repairs all
    EXPECT_TRUE(log.Contains("repair step", LogType::Error));

    const GameConditionList step = {{{BCT::Branch, 10}, {BCT::Level, 3}, {BCT::Food, 7}}};
    // Amounts are multiplied by the steps, 10 to 20 and 7 to 14, but a level is a threshold and
    // stays 3.
    const GameConditionList two = HolesManager::TotalRepairConditions(step, 2);
    ASSERT_EQ(two.conditions.size(), 3u);
    EXPECT_EQ(two.conditions[0].value, 20);
    EXPECT_EQ(two.conditions[1].value, 3);
    EXPECT_EQ(two.conditions[2].value, 14);
}

TEST_F(HolesBuildingsTest, ARepairPaysEveryStepAndRestoresTheMaximum) {
    Buildings({{ConstructionType::Forest_Bedroom_Nest, 0, 2}});
    Init({{ItemType::Branch, 50, 100}, {ItemType::Corn, 0, 100}});
    // Set after Init, which starts the nest at full durability.
    holes->FindRepairableState(ConstructionType::Forest_Bedroom_Nest)->curDurable = 0;
    const GameConditionList step = {{{BCT::Branch, 10}}};
    EXPECT_TRUE(holes->TryRepairNest(ConstructionType::Forest_Bedroom_Nest, 100.0f, step));
    EXPECT_EQ(holes->GetResourceCount(ItemType::Branch), 10);  // four steps
    EXPECT_EQ(Durability(ConstructionType::Forest_Bedroom_Nest), 100.0f);
    // The nest is already full, so zero steps are due. That counts as a refusal and not as a free
    // success.
    EXPECT_FALSE(holes->TryRepairNest(ConstructionType::Forest_Bedroom_Nest, 100.0f, step));
    holes->WearNestBySleep(ConstructionType::Forest_Bedroom_Nest, 100.0f);
    EXPECT_TRUE(holes->TryRepairNest(ConstructionType::Forest_Bedroom_Nest, 100.0f, step));
    EXPECT_EQ(holes->GetResourceCount(ItemType::Branch), 0);  // one step
    // Two repairs leave two entries: the first one paid its four steps as a single spend of 40.
    ASSERT_EQ(spent.size(), 2u);
    EXPECT_EQ(spent[0].reason, ResourceSpentReason::Repair);
    // Too few branches for the steps: refused, nothing spent, the damage stays.
    holes->WearNestBySleep(ConstructionType::Forest_Bedroom_Nest, 100.0f);
    EXPECT_FALSE(holes->TryRepairNest(ConstructionType::Forest_Bedroom_Nest, 100.0f, step));
    EXPECT_EQ(Durability(ConstructionType::Forest_Bedroom_Nest), 75.0f);
    // A nest with a zero maximum has nothing to repair and divides by nothing.
    EXPECT_FALSE(holes->TryRepairNest(ConstructionType::Forest_Bedroom_Nest, 0.0f, step));
}

TEST_F(HolesBuildingsTest, AnUpgradeWaitsForTheLevelAndPaysItsFood) {
    Buildings({{ConstructionType::Forest_Storage, -1, 1}});
    Init({{ItemType::Corn, 30, 100}});
    holes->extraFoodPoints = 10;
    int level = 4;
    // The lambda holds the local by reference, so raising `level` below is seen without setting
    // the source again.
    holes->gameConditionChecker.SetLevelSource([&] { return level; });
    const GameConditionList price = {{{BCT::Level, 5}, {BCT::Food, 40}}};
    // The food is enough, 30 from the corn and 10 extra points, so the level alone refuses; the
    // next line checks that the food was not taken first.
    EXPECT_FALSE(holes->TryUpgradeBuilding(ConstructionType::Forest_Storage, price));
    EXPECT_EQ(holes->CurFood(), 40);
    EXPECT_EQ(Level(ConstructionType::Forest_Storage), -1);
    level = 5;
    EXPECT_TRUE(holes->TryUpgradeBuilding(ConstructionType::Forest_Storage, price));
    EXPECT_EQ(holes->CurFood(), 0);
    EXPECT_EQ(level, 5);
    EXPECT_EQ(Level(ConstructionType::Forest_Storage), 0);
    // Levels start at 0, so the counts are one higher than the fields: level 0 is one build, and a
    // maxUpgrade of 1 allows two.
    EXPECT_EQ(holes->CurBuildCount(), 1);
    EXPECT_EQ(holes->MaxBuildCount(), 2);
    // The highest level is not passed.
    EXPECT_TRUE(holes->TryUpgradeBuilding(ConstructionType::Forest_Storage, {}));
    EXPECT_FALSE(holes->TryUpgradeBuilding(ConstructionType::Forest_Storage, {}));
    EXPECT_EQ(Level(ConstructionType::Forest_Storage), 1);
}

struct PaymentCase {
    const char* name;
    GameConditionList price;
    bool expectedGranted;
};

// Conditions of one kind count together, and an upgrade is granted only when the whole list can
// be paid; a refused list spends nothing.
TEST_F(HolesBuildingsTest, AnUpgradeIsGrantedOnlyWhenTheWholeListCanBePaid) {
    // In the first two cases each condition passes alone, but the sums do not: 30 + 30 = 60 over
    // 50, and 3 + 3 = 6 over 4. The third fits exactly, with 25 + 25 = 50 food on both sides of
    // the branches. A negative amount is refused, since spending -2 would add branches.
    const PaymentCase cases[] = {
        {"two food conditions over 50 points", {{{BCT::Food, 30}, {BCT::Food, 30}}}, false},
        {"two branch conditions over 4", {{{BCT::Branch, 3}, {BCT::Branch, 3}}}, false},
        {"food and branches that fit",
         {{{BCT::Food, 25}, {BCT::Branch, 4}, {BCT::Food, 25}}},
         true},
        {"a kind without a record", {{{BCT::Food, 5}, {BCT::Hay, 1}}}, false},
        {"a negative amount", {{{BCT::Branch, -2}}}, false},
    };
    // Records and storage are rebuilt for each case, so the payment granted in the third one does
    // not reach the refusals after it.
    for (const PaymentCase& c : cases) {
        Buildings({{ConstructionType::Forest_Tree_Statue, -1, 0}});
        Init({{ItemType::Corn, 50, 100}, {ItemType::Branch, 4, 10}});
        const bool granted =
            holes->TryUpgradeBuilding(ConstructionType::Forest_Tree_Statue, c.price);
        EXPECT_EQ(granted, c.expectedGranted) << c.name;
        EXPECT_EQ(Level(ConstructionType::Forest_Tree_Statue), granted ? 0 : -1) << c.name;
        if (!granted) {
            EXPECT_EQ(Counts(), (std::vector<int>{50, 4})) << c.name;
            EXPECT_TRUE(spent.empty()) << c.name;
        } else {
            EXPECT_EQ(Counts(), (std::vector<int>{0, 0})) << c.name;
        }
    }
}

TEST_F(HolesBuildingsTest, BonusesFollowTheBuildingLevel) {
    AddConfig("StorageBonus", ConstructionType::Forest_Storage, {CornBonus(1), CornBonus(3)});
    AddConfig("HeartBonus", ConstructionType::Forest_Heart_Statue,
              {{{}, {GameplayEffectType::CatsIgnorePlayer}}});
    Buildings(
        {{ConstructionType::Forest_Storage, -1, 2}, {ConstructionType::Forest_Heart_Statue, 0, 0}});
    // Comes before Init because Init already applies the bonuses of buildings that stand, here the
    // heart statue at level 0.
    ModCharRegistry::Initialize({holes});
    Init({});
    EXPECT_EQ(holes->CornStoragePointsBonus(), 0);
    EXPECT_TRUE(GameplayEffectRegistry::Has(GameplayEffectType::CatsIgnorePlayer));
    ASSERT_TRUE(holes->TryUpgradeBuilding(ConstructionType::Forest_Storage, {}));
    EXPECT_EQ(holes->CornStoragePointsBonus(), 1);
    ASSERT_TRUE(holes->TryUpgradeBuilding(ConstructionType::Forest_Storage, {}));
    // The row of the new level replaces the old one; adding them up would give 1 + 3 = 4.
    EXPECT_EQ(holes->CornStoragePointsBonus(), 3);
    // A level past the table: logged, and the stale bonus is removed.
    LogCapture log;
    // The record allows level 2 but the table has rows for 0 and 1 only. The upgrade is still
    // granted, and just the bonus is missing.
    ASSERT_TRUE(holes->TryUpgradeBuilding(ConstructionType::Forest_Storage, {}));
    EXPECT_TRUE(log.Contains("Building bonuses: 'Forest_Storage' has no bonus set for upgrade 2.",
                             LogType::Error));
    EXPECT_EQ(holes->CornStoragePointsBonus(), 0);
    // Teardown removes every building's effects.
    eng::Object::DestroyImmediate(object);
    // The registry is reached statically and outlives the manager, so an effect left behind would
    // leak into later tests.
    EXPECT_FALSE(GameplayEffectRegistry::Has(GameplayEffectType::CatsIgnorePlayer));
}

TEST_F(HolesBuildingsTest, BadBonusTablesAreNamedAndSkipped) {
    AddConfig("FirstMoneybag", ConstructionType::House_Moneybag_Statue, {CornBonus(2)});
    AddConfig("SecondMoneybag", ConstructionType::House_Moneybag_Statue, {CornBonus(5)});
    // The value 3 has two bits set, so it does not select a single building.
    AddConfig("TwoTypes", static_cast<ConstructionType>(3), {CornBonus(7)});
    AddConfig("NoState", ConstructionType::House_Storage, {CornBonus(9)});
    Buildings({{ConstructionType::House_Moneybag_Statue, 0, 0}});
    ModCharRegistry::Initialize({holes});
    LogCapture log;
    Init({});
    EXPECT_TRUE(
        log.Contains("Building bonuses: duplicate 'House_Moneybag_Statue' in "
                     "'FirstMoneybag' and 'SecondMoneybag'. The first config is kept.",
                     LogType::Error));
    EXPECT_TRUE(log.Contains(
        "Building bonuses: 'TwoTypes' must select one defined construction type.", LogType::Error));
    EXPECT_TRUE(
        log.Contains("Building bonuses: state for 'House_Storage' is missing.", LogType::Error));
    // Two of the four configs remain: the second moneybag and the one with two types are dropped,
    // while the one without a state is reported but kept.
    EXPECT_EQ(holes->buildingBonusConfigs.size(), 2u);
    // Only the first moneybag counts, with 2 for level 0; none of the 5, 7 or 9 from the other
    // tables may be added.
    EXPECT_EQ(holes->CornStoragePointsBonus(), 2);
}

TEST_F(HolesBuildingsTest, BadBuildingRecordsAndEntranceStagesAreNamed) {
    // The first record wins and its maximum becomes 0, so one build is possible. Had the second
    // one won, the maximum would be 4 builds and the building would already stand; the upgrade at
    // the end confirms that it starts unbuilt.
    Buildings({{ConstructionType::Forest_Tree_Statue, -1, -2},
               {ConstructionType::Forest_Tree_Statue, 0, 3}});
    holes->_forestEntranceConditions = {Food(10), {}};
    LogCapture log;
    Init({});
    EXPECT_TRUE(
        log.Contains("HolesManager 'HolesManager': building 'Forest_Tree_Statue' has a "
                     "negative maxUpgrade -2; 0 is used.",
                     LogType::Error));
    EXPECT_TRUE(log.Contains("is listed twice", LogType::Error));
    EXPECT_TRUE(
        log.Contains("HolesManager: у лесных входов есть пустой этап условий.", LogType::Error));
    EXPECT_FALSE(log.Contains("домашних", LogType::Error));  // no stages: no price from here
    ASSERT_EQ(holes->buildingsUpgradeState.size(), 1u);
    EXPECT_EQ(holes->MaxBuildCount(), 1);
    EXPECT_TRUE(holes->TryUpgradeBuilding(ConstructionType::Forest_Tree_Statue, {}));
}

// The snapshot section follows the live records and leaves with the manager.
TEST_F(HolesBuildingsTest, TheSnapshotShowsStorageFoodBuildingsAndNests) {
    Buildings({{ConstructionType::Forest_Bedroom_Nest, 0, 2}});
    Init({{ItemType::Corn, 0, 60}, {ItemType::Branch, 0, 30}});
    holes->AddResource(ItemType::Branch, 1, ResourceAddedReason::StorageDeposit);
    // The corn heap takes 60 of the 65 points and the remaining 5 become extra points. That is why
    // curFood may exceed maxFood, which covers the heaps alone.
    holes->AddFood(65, ResourceAddedReason::QuestReward);
    holes->WearNestBySleep(ConstructionType::Forest_Bedroom_Nest, 100.0f);
    // Collected after the changes above, so the section must be built from the current records and
    // not from those Init saw.
    const eng::Json d = StateDump::Collect()["holes"];
    EXPECT_EQ(d["storage"], (eng::Json::parse(R"([{"type": "Corn", "curCount": 60, "maxCount": 60},
        {"type": "Branch", "curCount": 1, "maxCount": 30}])")));
    EXPECT_EQ(d["food"],
              (eng::Json{
                  {"curFood", 65}, {"storagesFood", 60}, {"extraFoodPoints", 5}, {"maxFood", 60}}));
    EXPECT_EQ(d["buildings"]["Forest_Bedroom_Nest"],
              (eng::Json{{"curUpgrade", 0}, {"maxUpgrade", 2}}));
    EXPECT_EQ(d["nestDurability"],
              (eng::Json{{"Forest_Bedroom_Nest", 75.0}, {"House_Bedroom_Nest", 100.0}}));
    eng::Object::DestroyImmediate(object);
    EXPECT_FALSE(StateDump::Has("holes"));
}

}  // namespace
}  // namespace holes_testing
