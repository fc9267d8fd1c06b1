#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/world/building_fixture.hpp"

namespace building_testing {
namespace {

using eng::LogCapture;
using eng::LogType;

GameConditionList Hay(int value) {
    return {{{BCT::Hay, value}}};
}

class NestTest : public BuildingTest {
  protected:
    void Build(int nestLevel, std::vector<HolesManager::StorageRes> storage = {}) {
        Launch(std::move(storage), nestLevel);
        MakeNest({Hay(1), Hay(2), Hay(3)}, {{{BCT::Branch, 10}, {BCT::Level, 3}}});
        MakePlayer();
    }
};

// Each sleep in a hole room costs a built nest 25 until it is worn out; its model goes at 0.
TEST_F(NestTest, EverySleepInAHoleRoomWearsTheBuiltNest) {
    Build(0);
    SetLocation(LocationType::ForestHole_Bedroom);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    int changes = 0;
    connections += nest->DurabilityChangeEvent().Connect([&] { ++changes; });
    const float expected[] = {75, 50, 25, 0, 0};
    for (float durability : expected) {
        ASSERT_TRUE(sleeper->TrySleep());
        EXPECT_EQ(Durability(), durability);
        EXPECT_EQ(nest->CurDurability(), durability);
    }
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

// A sleep outside the holes, or with the nest not built, leaves the durability alone.
TEST_F(NestTest, NoWearOutsideTheHolesOrForANestNotBuilt) {
    struct Case {
        int nestLevel;
        LocationType location;
    };
    const Case cases[] = {{0, LocationType::Forest},
                          {0, LocationType::House},
                          {-1, LocationType::ForestHole_Bedroom},
                          {-1, LocationType::ForestHole_Lobby}};
    for (const Case& c : cases) {
        Build(c.nestLevel);
        SetLocation(c.location);
        ASSERT_TRUE(sleeper->TrySleep());
        EXPECT_EQ(Durability(), 100.0f) << static_cast<int>(c.location);
        EXPECT_EQ(Shown(), (std::vector<bool>{c.nestLevel == 0, false, false}));
    }
}

// steps = ceil(missing / (max x 0.25)); item and food costs times the steps, a level never.
TEST_F(NestTest, RepairCostsOneStepPricePerMissingQuarter) {
    struct Case {
        float durability;
        int branches;  // in store before the repair
        bool repaired;
        int branchesLeft;
        float expGained;
    };
    const Case cases[] = {{50.0f, 25, true, 5, 75},   {0.0f, 40, true, 0, 75},
                          {99.5f, 10, true, 0, 75},   {75.0f, 12, true, 2, 75},
                          {100.0f, 40, false, 40, 0}, {0.0f, 39, false, 39, 0}};
    for (const Case& c : cases) {
        Build(0, {{ItemType::Branch, c.branches, 50}});
        level = 3;
        SetDurability(c.durability);
        float exp = 0;
        eng::ConnectionList xp;
        xp += Managers::player()->XpGained.Connect(
            [&](PlayerManager&, const XpGainedEventArgs& a) { exp += a.XpAmount; });
        quests.clear();
        EXPECT_EQ(builder->TryRepair(), c.repaired) << c.durability;
        EXPECT_EQ(holes->GetResourceCount(ItemType::Branch), c.branchesLeft) << c.durability;
        EXPECT_EQ(Durability(), c.repaired ? 100.0f : c.durability);
        EXPECT_EQ(exp, c.expGained);
        EXPECT_EQ(std::count(quests.begin(), quests.end(), QuestEventType::RepairBuilding),
                  c.repaired ? 1 : 0);
    }
}

// The level condition stays as authored however many steps the repair takes.
TEST_F(NestTest, ALevelConditionIsNotMultiplied) {
    Build(0, {{ItemType::Branch, 40, 50}});
    SetDurability(0.0f);
    const GameConditionList total = IRepairableBuildingExtension::GetTotalRepairConditions(*nest);
    ASSERT_EQ(total.conditions.size(), 2u);
    EXPECT_EQ(total.conditions[0].value, 40);
    EXPECT_EQ(total.conditions[1].value, 3);
    level = 2;
    EXPECT_FALSE(builder->TryRepair());
    EXPECT_EQ(holes->GetResourceCount(ItemType::Branch), 40);
}

// After a repair the worn-out model is back at once.
TEST_F(NestTest, ARepairShowsTheModelAgain) {
    Build(0, {{ItemType::Branch, 40, 50}});
    level = 3;
    SetLocation(LocationType::ForestHole_Bedroom);
    for (int i = 0; i < 4; ++i)
        sleeper->TrySleep();
    ASSERT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    int changes = 0;
    connections += nest->DurabilityChangeEvent().Connect([&] { ++changes; });
    ASSERT_TRUE(builder->TryRepair());
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(changes, 1);
}

// Two conditions of one kind are paid together: 30 + 30 Branch out of 40 is refused whole,
// where checking each alone would pass both and then fail the second spend.
TEST_F(NestTest, ARepairWhoseSameKindConditionsTogetherCannotBePaidSpendsNothing) {
    Launch({{ItemType::Branch, 40, 50}}, 0);
    MakeNest({Hay(1)}, {{{BCT::Branch, 30}, {BCT::Branch, 30}}});
    MakePlayer();
    SetDurability(80.0f);
    EXPECT_FALSE(builder->TryRepair());
    EXPECT_EQ(holes->GetResourceCount(ItemType::Branch), 40);
    EXPECT_EQ(Durability(), 80.0f);
}

// A nest with a zero or negative maximum neither divides by it nor is repaired; the negative one
// is reported by name.
TEST_F(NestTest, ANestWithoutAPositiveMaximumIsNeitherWornBelowZeroNorRepaired) {
    for (float max : {0.0f, -20.0f}) {
        Launch({{ItemType::Branch, 40, 50}}, 0);
        LogCapture log;
        MakeNest({Hay(1)}, {{{BCT::Branch, 1}}}, max);
        MakePlayer();
        EXPECT_EQ(
            log.Contains("Nest 'ForestNest' (Forest_Bedroom_Nest): maxDurability", LogType::Error),
            max < 0.0f);
        EXPECT_EQ(nest->MaxDurability(), 0.0f);
        SetLocation(LocationType::ForestHole_Bedroom);
        sleeper->TrySleep();
        EXPECT_EQ(Durability(), 0.0f);
        EXPECT_FALSE(builder->TryRepair());
        EXPECT_EQ(holes->GetResourceCount(ItemType::Branch), 40);
    }
}

// A nest whose durability record is gone reads its own copy, reports it once and wears nothing.
TEST_F(NestTest, ANestWithoutADurabilityRecordReportsItAndPlaysOn) {
    Build(0);
    holes->repairableState.clear();
    LogCapture log;
    SetLocation(LocationType::ForestHole_Bedroom);
    EXPECT_TRUE(sleeper->TrySleep());
    EXPECT_TRUE(sleeper->TrySleep());
    EXPECT_EQ(log.Count("has no durability record"), 1);
    EXPECT_EQ(nest->CurDurability(), 100.0f);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
}

// Loaded at durability 0.5 the level's model is shown, and hidden at the next change.
TEST_F(NestTest, ALoadedNestBelowOneIsShownUntilItsDurabilityChanges) {
    Launch({}, 0);
    SetDurability(0.5f);
    MakeNest({Hay(1), Hay(2), Hay(3)}, {{{BCT::Branch, 1}}});
    MakePlayer();
    Managers::player()->PlayerSpawned.Emit(player);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    nest->OnChangeDurability();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace building_testing
