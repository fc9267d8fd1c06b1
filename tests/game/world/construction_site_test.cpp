#include <gtest/gtest.h>

#include "tests/game/world/building_fixture.hpp"

namespace building_testing {
namespace {

using eng::LogCapture;
using eng::LogType;

// Level 0 costs 1 Hay, level 1 Food 40, Hay 6 and level 3, level 2 Food 100 and Hay 10.
class ConstructionSiteTest : public BuildingTest {
  protected:
    void Build(int nestLevel, int corn, int hay) {
        Launch({{ItemType::Corn, corn, 200}, {ItemType::Hay, hay, 50}}, nestLevel);
        MakeNest({{{{BCT::Hay, 1}}},
                  {{{BCT::Food, 40}, {BCT::Hay, 6}, {BCT::Level, 3}}},
                  {{{BCT::Food, 100}, {BCT::Hay, 10}}}},
                 {{{BCT::Hay, 1}}});
        MakePlayer();
        connections += builder->UpgradeNestEvent.Connect([this](ConstructionSite*) { ++upgrades; });
        connections += builder->MaxUpgradeNestEvent.Connect([this] { ++maxUpgrades; });
        connections += holes->ResourceSpent.Connect([this](const ResourceSpentArgs&) { ++spends; });
    }
    int Corn() { return holes->GetResourceCount(ItemType::Corn); }
    int HayCount() { return holes->GetResourceCount(ItemType::Hay); }

    int upgrades = 0;
    int maxUpgrades = 0;
    int spends = 0;
};

// The level's conditions and nothing else are paid; the level rises and its model shows.
TEST_F(ConstructionSiteTest, ABuildPaysExactlyItsConditions) {
    Build(0, 50, 10);
    level = 3;
    ASSERT_TRUE(builder->IsCanUpgrade());
    ASSERT_TRUE(builder->TryUpgrade());
    EXPECT_EQ(Corn(), 10);
    EXPECT_EQ(HayCount(), 4);
    EXPECT_EQ(NestLevel(), 1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(maxUpgrades, 0);
    ASSERT_FALSE(quests.empty());
    EXPECT_EQ(quests.back(), QuestEventType::UpgradeBuilding);
    EXPECT_TRUE(site->activeSelf());
}

// Any condition short refuses the whole build: nothing spent, raised or shown.
TEST_F(ConstructionSiteTest, ASiteWhoseConditionsAreNotMetRefusesAndChangesNothing) {
    struct Case {
        int playerLevel, corn, hay;
    };
    const Case cases[] = {{2, 50, 10}, {3, 39, 10}, {3, 50, 5}, {1, 0, 0}};
    for (const Case& c : cases) {
        Build(0, c.corn, c.hay);
        level = c.playerLevel;
        EXPECT_FALSE(builder->IsCanUpgrade());
        EXPECT_FALSE(builder->TryUpgrade());
        EXPECT_EQ(Corn(), c.corn);
        EXPECT_EQ(HayCount(), c.hay);
        EXPECT_EQ(NestLevel(), 0);
        EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(upgrades + spends, 0);
        EXPECT_TRUE(quests.empty());
    }
}

// Two food conditions are paid together: 30 + 30 out of 50 points is refused whole, where
// checking each alone would pass both and grant the level after a failed second spend.
TEST_F(ConstructionSiteTest, SameKindConditionsMustBePayableTogether) {
    Launch({{ItemType::Corn, 50, 200}}, -1);
    MakeNest({{{{BCT::Food, 30}, {BCT::Food, 30}}}}, {{{BCT::Hay, 1}}});
    MakePlayer();
    EXPECT_FALSE(builder->IsCanUpgrade());
    EXPECT_FALSE(builder->TryUpgrade());
    EXPECT_EQ(Corn(), 50);
    EXPECT_EQ(NestLevel(), -1);
    holes->AddResource(ItemType::Corn, 10, ResourceAddedReason::StorageDeposit);
    EXPECT_TRUE(builder->TryUpgrade());
    EXPECT_EQ(Corn(), 0);
    EXPECT_EQ(NestLevel(), 0);
}

// The highest level closes the site's zone and says so; a later start finds it closed at once.
TEST_F(ConstructionSiteTest, TheHighestLevelClosesTheSite) {
    Build(1, 150, 20);
    ASSERT_TRUE(builder->TryUpgrade());
    EXPECT_EQ(NestLevel(), 2);
    EXPECT_EQ(maxUpgrades, 1);
    EXPECT_FALSE(site->activeSelf());
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(cs->IsCanUpgrade());

    Build(2, 150, 20);
    EXPECT_FALSE(site->activeSelf());
    EXPECT_EQ(Corn(), 150);
}

// The level reached at a site is in the next launch's holes.
TEST_F(ConstructionSiteTest, TheNewLevelSurvivesARelaunch) {
    Build(0, 50, 10);
    level = 3;
    ASSERT_TRUE(builder->TryUpgrade());
    save->SaveMain(false, false);
    Build(0, 0, 0);
    EXPECT_EQ(NestLevel(), 1);
    EXPECT_EQ(Corn(), 10);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
}

// A site whose building has no levels is reported by name and never builds; a repair site
// without a step price never repairs; the nest still wears.
TEST_F(ConstructionSiteTest, ASiteWithoutConditionsIsReportedAndIdle) {
    const std::vector<GameConditionList> cases[] = {{}};
    for (const auto& levels : cases) {
        Launch({{ItemType::Hay, 10, 50}}, 0);
        LogCapture log;
        MakeNest(levels, {});
        MakePlayer();
        EXPECT_TRUE(log.Contains("ConstructionSite 'Site' (Forest_Bedroom_Nest)", LogType::Error));
        EXPECT_TRUE(
            log.Contains("RepairSite 'Site' (Forest_Bedroom_Nest): the building has no "
                         "repair conditions",
                         LogType::Error));
        EXPECT_FALSE(builder->TryUpgrade());
        EXPECT_EQ(NestLevel(), 0);
        SetLocation(LocationType::ForestHole_Bedroom);
        ASSERT_TRUE(sleeper->TrySleep());
        EXPECT_EQ(Durability(), 75.0f);
        EXPECT_FALSE(builder->TryRepair());
        EXPECT_EQ(Durability(), 75.0f);
        EXPECT_EQ(HayCount(), 10);
    }
}

// A level whose condition list is empty costs nothing: it is built, nothing is spent and no
// fault is logged; the level after it is paid as usual.
TEST_F(ConstructionSiteTest, ALevelWithAnEmptyConditionListIsBuiltForFree) {
    Launch({{ItemType::Hay, 10, 50}}, 0);
    LogCapture log;
    MakeNest({{{{BCT::Hay, 1}}}, {}, {{{BCT::Hay, 4}}}}, {{{BCT::Hay, 1}}});
    MakePlayer();
    connections += builder->UpgradeNestEvent.Connect([this](ConstructionSite*) { ++upgrades; });
    EXPECT_FALSE(log.Contains("ConstructionSite 'Site'", LogType::Error));
    GameConditionList next;
    ASSERT_TRUE(cs->TryGetNextUpgradeConditions(next));
    EXPECT_TRUE(next.conditions.empty());
    EXPECT_TRUE(cs->IsSignalReady());
    ASSERT_TRUE(builder->TryUpgrade());
    EXPECT_EQ(NestLevel(), 1);
    EXPECT_EQ(HayCount(), 10);
    EXPECT_EQ(upgrades, 1);
    ASSERT_TRUE(builder->TryUpgrade());
    EXPECT_EQ(NestLevel(), 2);
    EXPECT_EQ(HayCount(), 6);
}

// Leaving the site clears both near sites: nothing more is built from outside.
TEST_F(ConstructionSiteTest, LeavingTheSiteEndsTheBuilding) {
    Build(0, 50, 10);
    level = 3;
    builder->OnTriggerExit(siteCollider);
    EXPECT_EQ(builder->NearNestConstructionSite(), nullptr);
    EXPECT_EQ(builder->NearNestRepairSite(), nullptr);
    EXPECT_FALSE(builder->TryUpgrade());
    EXPECT_EQ(NestLevel(), 0);
}

}  // namespace
}  // namespace building_testing
