#include <gtest/gtest.h>

#include "tests/game/world/holes_fixture.hpp"

namespace holes_testing {
namespace {

using eng::LogCapture;
using eng::LogType;
constexpr auto kReason = ResourceAddedReason::DirectAdd;
constexpr auto kSpend = ResourceSpentReason::BuildUpgrade;

struct AddResourceCase {
    int start;
    int max;
    float amount;
    int expectedAdded;
    int expectedCount;
};

// Deposits into one heap: fractions are cut, a full heap takes only what fits, a negative amount
// lowers the count silently and a count above a lowered maximum is cut down silently.
TEST_F(HolesTest, AddResourceClampsToTheHeapAndReportsWhatWasAdded) {
    const AddResourceCase cases[] = {
        {5, 10, 2.7f, 2, 7},  {9, 10, 3.0f, 1, 10},  {10, 10, 1.0f, 0, 10},
        {5, 10, -5.0f, 0, 0}, {12, 10, 1.0f, 0, 10}, {0, 10, 0.9f, 0, 0},
    };
    for (const AddResourceCase& c : cases) {
        Init({{ItemType::Corn, c.start, c.max}});
        holes->storageResources[0].curCount = c.start;  // a count the start-up would not allow
        EXPECT_EQ(holes->AddResource(ItemType::Corn, c.amount, kReason), c.expectedAdded)
            << c.start << " + " << c.amount;
        EXPECT_EQ(holes->GetResourceCount(ItemType::Corn), c.expectedCount);
        const size_t events = c.expectedAdded > 0 ? 1 : 0;
        EXPECT_EQ(added.size(), events);
        EXPECT_EQ(changes, static_cast<int>(events));
        if (events) {
            EXPECT_EQ(added[0].resourceAmount, c.expectedAdded);
            EXPECT_EQ(quests, std::vector<QuestEventType>{QuestEventType::AddItem});
        }
    }
}

struct SpreadCase {
    const char* name;
    std::vector<StorageRes> records;
    float amount;
    int expectedSum;
    std::vector<int> expectedCounts;
};

TEST_F(HolesTest, AddResourcesSpreadsOverTheMaskInPasses) {
    const SpreadCase cases[] = {
        // One unit each per pass; the fourth pass stops after its first record.
        {"three of ten",
         {{ItemType::Corn, 10, 100}, {ItemType::Berry, 10, 100}, {ItemType::MushroomGood, 10, 100}},
         10.0f,
         10,
         {14, 13, 13}},
        {"three empty",
         {{ItemType::Corn, 0, 100}, {ItemType::Berry, 0, 100}, {ItemType::MushroomGood, 0, 100}},
         9.0f,
         9,
         {3, 3, 3}},
        {"room runs out", {{ItemType::Corn, 0, 2}, {ItemType::Berry, 4, 5}}, 10.0f, 3, {2, 5}},
        {"kinds outside the mask stay",
         {{ItemType::Branch, 0, 50}, {ItemType::Corn, 0, 50}},
         4.0f,
         4,
         {0, 4}},
    };
    for (const SpreadCase& c : cases) {
        Init(c.records);
        EXPECT_EQ(holes->AddResources(c.amount, holes->foodMask, kReason), c.expectedSum) << c.name;
        EXPECT_EQ(Counts(), c.expectedCounts) << c.name;
        // The quest hears every record's gain and then one notice for the whole spread.
        ASSERT_FALSE(quests.empty()) << c.name;
        EXPECT_EQ(std::count(quests.begin(), quests.end(), QuestEventType::AddItem),
                  static_cast<long>(added.size()) + 1)
            << c.name;
    }
}

// An empty candidate set has nothing to divide the amount among.
TEST_F(HolesTest, AddResourcesOverAnEmptyMaskAddsNothing) {
    Init({{ItemType::Branch, 0, 50}});
    EXPECT_EQ(holes->AddResources(10.0f, holes->houseFoodMask, kReason), 0);
    EXPECT_EQ(holes->AddResources(0.0f, holes->foodMask, kReason), 0);
    EXPECT_EQ(Counts(), std::vector<int>{0});
    EXPECT_TRUE(quests.empty());
    EXPECT_EQ(changes, 0);
}

struct AddFoodCase {
    int heapCount;  // one corn heap of maximum 100
    int extraBefore;
    int amount;
    int expectedHeap;
    int expectedExtra;
};

// What goes into the heaps and what becomes extra points add up to the amount given, whatever
// extra points were already there.
TEST_F(HolesTest, AddFoodFillsTheHeapsAndKeepsTheRestAsExtraPoints) {
    const AddFoodCase cases[] = {
        {50, 0, 100, 100, 50},   // room for 50: 50 become extra points
        {50, 20, 100, 100, 70},  // extra points take no heap room: still 50 and 50
        {0, 0, 30, 30, 0},       // all fits
        {100, 5, 8, 100, 13},    // full heaps
        {60, 0, 0, 60, 0},
    };
    for (const AddFoodCase& c : cases) {
        Init({{ItemType::Corn, c.heapCount, 100}, {ItemType::Branch, 0, 100}});
        holes->extraFoodPoints = c.extraBefore;
        const int before = holes->CurFood();
        holes->AddFood(c.amount, ResourceAddedReason::QuestReward);
        EXPECT_EQ(holes->GetResourceCount(ItemType::Corn), c.expectedHeap) << c.amount;
        EXPECT_EQ(holes->extraFoodPoints, c.expectedExtra) << c.amount;
        EXPECT_EQ(holes->CurFood() - before, c.amount);
        EXPECT_EQ(holes->GetResourceCount(ItemType::Branch), 0);
    }
}

struct SpendFoodCase {
    int amount;
    int extra;
    int heaps;
    bool expectedResult;
    int expectedExtra;
    int expectedHeaps;
};

TEST_F(HolesTest, SpendFoodSplitsTheCostBetweenExtraPointsAndHeaps) {
    const SpendFoodCase cases[] = {
        {10, 6, 20, true, 1, 15},  // half from each
        {10, 4, 20, true, 0, 14},  // all extra points, the rest from the heaps
        {10, 30, 3, true, 23, 0},  // all the heaps, the rest from extra points
        {11, 6, 20, true, 0, 15},  // half rounds up
        {10, 10, 0, true, 0, 0},   {24, 4, 20, true, 0, 0},
        {25, 4, 20, false, 4, 20},  // more than there is: nothing spent, nothing raised
        {-3, 4, 20, false, 4, 20},
    };
    for (const SpendFoodCase& c : cases) {
        Init({{ItemType::Corn, c.heaps, 100}});
        holes->extraFoodPoints = c.extra;
        EXPECT_EQ(holes->SpendFood(c.amount, kSpend), c.expectedResult) << c.amount;
        EXPECT_EQ(holes->extraFoodPoints, c.expectedExtra) << c.amount << " of " << c.extra;
        EXPECT_EQ(holes->CurStoragesFood(), c.expectedHeaps) << c.amount << " of " << c.heaps;
        if (!c.expectedResult) {
            EXPECT_TRUE(spent.empty());
            EXPECT_EQ(changes, 0);
        }
    }
}

struct StorageSpendCase {
    std::vector<int> counts;  // corn, berry, good mushroom
    int amount;
    bool expectedResult;
    std::vector<int> expectedTakes;
    std::vector<int> expectedCounts;
};

TEST_F(HolesTest, SpendStorageFoodPointsTakesInProportionAndAtLeastOneEach) {
    const StorageSpendCase cases[] = {
        {{1, 1, 98}, 4, true, {1, 1, 2}, {0, 0, 96}},
        {{2, 2, 2}, 5, true, {1, 1, 1, 1, 1}, {0, 0, 1}},  // a second pass
        {{0, 10, 10}, 10, true, {5, 5}, {0, 5, 5}},
        {{3, 0, 0}, 3, true, {3}, {0, 0, 0}},
        {{3, 1, 0}, 5, false, {}, {3, 1, 0}},
        {{3, 1, 0}, 0, true, {}, {3, 1, 0}},
    };
    for (const StorageSpendCase& c : cases) {
        Init({{ItemType::Corn, c.counts[0], 100},
              {ItemType::Branch, 40, 100},
              {ItemType::Berry, c.counts[1], 100},
              {ItemType::MushroomGood, c.counts[2], 100}});
        EXPECT_EQ(holes->SpendStorageFoodPoints(c.amount, kSpend), c.expectedResult) << c.amount;
        EXPECT_EQ(SpentAmounts(), c.expectedTakes) << c.amount;
        const std::vector<int> counts = Counts();
        EXPECT_EQ((std::vector<int>{counts[0], counts[2], counts[3]}), c.expectedCounts);
        EXPECT_EQ(counts[1], 40);  // branches are no food
        EXPECT_EQ(changes, c.expectedResult && c.amount > 0 ? 1 : 0);
    }
}

// A load puts a new list of records in place: the spend reads those very records, and a spend
// that the records cannot pay ends at once instead of going round without progress.
TEST_F(HolesTest, SpendStorageFoodPointsReadsTheRecordsAsTheyStand) {
    Init({{ItemType::Corn, 5, 100}});
    holes->storageResources = {{ItemType::Berry, 6, 100}, {ItemType::Corn, -4, 100}};
    EXPECT_FALSE(holes->SpendStorageFoodPoints(7, kSpend));
    EXPECT_EQ(Counts(), (std::vector<int>{6, -4}));
    EXPECT_TRUE(holes->SpendStorageFoodPoints(2, kSpend));
    EXPECT_EQ(Counts(), (std::vector<int>{4, -4}));
}

TEST_F(HolesTest, SpendsNeverGoBelowZero) {
    Init({{ItemType::Branch, 3, 10}});
    holes->extraFoodPoints = 4;
    EXPECT_FALSE(holes->SpendResource(ItemType::Branch, 4, kSpend));
    EXPECT_FALSE(holes->SpendResource(ItemType::Branch, -1, kSpend));
    EXPECT_TRUE(holes->SpendResource(ItemType::Branch, 3, kSpend));
    EXPECT_EQ(holes->GetResourceCount(ItemType::Branch), 0);
    EXPECT_FALSE(holes->SpendExtraFoodPoints(0, kSpend));
    EXPECT_FALSE(holes->SpendExtraFoodPoints(5, kSpend));
    EXPECT_TRUE(holes->SpendExtraFoodPoints(-4, kSpend));  // the absolute value is spent
    EXPECT_EQ(holes->extraFoodPoints, 0);
    EXPECT_EQ(SpentAmounts(), (std::vector<int>{3, 4}));
    EXPECT_EQ(std::count(quests.begin(), quests.end(), QuestEventType::SpendItem), 1);
}

TEST_F(HolesTest, TotalsSumTheirMasksAndExtraPoints) {
    Init({{ItemType::Corn, 3, 10},
          {ItemType::Cheese, 4, 20},
          {ItemType::Branch, 5, 30},
          {ItemType::Bread, 1, 5}});
    holes->extraFoodPoints = 7;
    EXPECT_EQ(holes->CurStoragesFood(), 8);
    EXPECT_EQ(holes->CurFood(), 15);
    EXPECT_EQ(holes->MaxFood(), 35);
    EXPECT_EQ(holes->CurForestFood(), 3);
    EXPECT_EQ(holes->MaxForestFood(), 10);
    EXPECT_EQ(holes->CurHouseFood(), 5);
    EXPECT_EQ(holes->MaxHouseFood(), 25);
    EXPECT_TRUE(holes->IsHaveFood(15));
    EXPECT_FALSE(holes->IsHaveFood(16));
    // Food kinds together against all food points; other kinds against their own record.
    EXPECT_TRUE(holes->IsHaveResources({{ItemType::Corn, 10}, {ItemType::Cheese, 5}}));
    EXPECT_FALSE(holes->IsHaveResources({{ItemType::Corn, 10}, {ItemType::Cheese, 6}}));
    EXPECT_FALSE(holes->IsHaveResources({{ItemType::Branch, 6}}));
}

// A kind without a record is named in an error and answered as empty; the other records play.
TEST_F(HolesTest, AKindWithoutARecordIsAContentErrorNotACrash) {
    Init({{ItemType::Corn, 2, 10}});
    LogCapture log;
    EXPECT_EQ(holes->AddResource(ItemType::Hay, 1.0f, kReason), 0);
    EXPECT_EQ(holes->GetResourceCount(ItemType::Hay), 0);
    EXPECT_FALSE(holes->IsHaveResource(ItemType::Hay, 1));
    EXPECT_FALSE(holes->SpendResource(ItemType::Hay, 1, kSpend));
    EXPECT_EQ(log.Count("no storage record for 'Hay'"), 4);
    EXPECT_EQ(holes->AddResource(ItemType::Corn, 1.0f, kReason), 1);
}

TEST_F(HolesTest, BadAuthoredRecordsAreNamedAndRepaired) {
    LogCapture log;
    Init({{ItemType::Corn, 2, -5}, {ItemType::Berry, 3, 10}, {ItemType::Berry, 1, 99}});
    EXPECT_TRUE(
        log.Contains("HolesManager 'HolesManager': storage record 'Corn' has a negative "
                     "maxCount -5; 0 is used.",
                     LogType::Error));
    EXPECT_TRUE(log.Contains("storage record 'Berry' is repeated", LogType::Error));
    ASSERT_EQ(holes->storageResources.size(), 2u);
    EXPECT_EQ(holes->storageResources[0].maxCount, 0);
    EXPECT_EQ(holes->storageResources[0].curCount, 0);
    EXPECT_EQ(holes->MaxFood(), 10);
    EXPECT_EQ(holes->AddResource(ItemType::Corn, 3.0f, kReason), 0);
    EXPECT_EQ(holes->AddResource(ItemType::Berry, 3.0f, kReason), 3);
}

TEST_F(HolesTest, ExtraFoodPointsAreLoggedAndRaised) {
    Init({});
    LogCapture log;
    holes->AddExtraFoodPoints(-12, ResourceAddedReason::RewardedAd);
    EXPECT_EQ(holes->extraFoodPoints, 12);
    EXPECT_TRUE(log.Contains("Added 12 extra food points", LogType::Log));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].resourceType, ItemType::None);
    EXPECT_EQ(added[0].extraFoodAmount, 12);
    EXPECT_EQ(added[0].reason, ResourceAddedReason::RewardedAd);
}

// The storage-point bonuses read their characteristics rounded half to even.
TEST_F(HolesTest, StoragePointBonusesRoundHalfToEven) {
    Init({});
    ModCharRegistry::Initialize({holes});
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {0.4f, 0}, {-1.5f, -2}};
    for (const auto& [value, expected] : cases) {
        ModCharRegistry::GetRequired({"_cornStoragePointsBonus"})
            .SetModifier("test", ModChar::ModLevel::Final, ModChar::ValueType::Unit, value);
        ModCharRegistry::GetRequired({"_cheeseStoragePointsBonus"})
            .SetModifier("test", ModChar::ModLevel::Final, ModChar::ValueType::Unit, value);
        EXPECT_EQ(holes->CornStoragePointsBonus(), expected) << value;
        EXPECT_EQ(holes->CheeseStoragePointsBonus(), expected) << value;
    }
    EXPECT_EQ(holes->BranchHayDepositMultiplier(), 1.0f);
}

}  // namespace
}  // namespace holes_testing
