/*
 * Checks that the holes manager's state passes through a save file and comes back merged with the
 * authored records. Launch stands for one start of the game, and the file on disk is what links
 * one launch to the next. The first test lets the game write that file, the second serialises a
 * GameSaveData, and the third writes raw JSON with values out of range. The last two must write
 * the file before Launch, because the load happens inside it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/world/holes_manager.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

using eng::LogCapture;
using eng::LogType;
using modules::ConstructionType;
using modules::ItemType;

// One launch: fresh managers, the holes manager's authored records, its start-up, then the
// save manager's start-up load.
class HolesSaveTest : public SaveManagerTest {
  protected:
    HolesManager* Launch(std::vector<modules::StorageRes> storage,
                         std::vector<modules::BuildingUpgradeState> buildings) {
        // Replaces the managers, so a HolesManager pointer from an earlier Launch must not be used
        // afterwards; callers take the returned one.
        BuildManagers();
        HolesManager* holes = Managers::holes();
        holes->storageResources = std::move(storage);
        holes->buildingsUpgradeState = std::move(buildings);
        // Init comes before StartUp so that the load meets authored records that are already set
        // up, and can take maxima and absent kinds from them.
        holes->Init();
        StartUp();
        return holes;
    }
};

TEST_F(HolesSaveTest, ANewLevelAndTheCountsSurviveARelaunch) {
    // Launch takes its lists by value, so both launches start from these same zero counts. A 12
    // after the second launch can therefore only come from the file.
    const std::vector<modules::StorageRes> storage = {{ItemType::Corn, 0, 40},
                                                      {ItemType::Branch, 0, 20}};
    const std::vector<modules::BuildingUpgradeState> buildings = {
        {ConstructionType::Forest_Storage, -1, 3}, {ConstructionType::Forest_Bedroom_Nest, 0, 2}};
    HolesManager* holes = Launch(storage, buildings);
    holes->AddResource(ItemType::Corn, 12, ResourceAddedReason::StorageDeposit);
    holes->AddResource(ItemType::Branch, 9, ResourceAddedReason::StorageDeposit);
    holes->AddExtraFoodPoints(5, ResourceAddedReason::QuestReward);
    // The upgrade costs 4 of the 9 branches, which leaves the 5 expected after the relaunch, and
    // raises the level from -1 to 0.
    ASSERT_TRUE(holes->TryUpgradeBuilding(ConstructionType::Forest_Storage,
                                          {{{BuildConditionType::Branch, 4}}}));
    // Takes the nest from 100 to 75. The house nest is left alone, so its 100 below shows that
    // wear is kept per nest.
    holes->WearNestBySleep(ConstructionType::Forest_Bedroom_Nest, 100.0f);
    save->SaveMain(false, false);

    holes = Launch(storage, buildings);
    // Checked first because a failed load would leave the authored zeros, which would look like
    // wrong counts further down.
    EXPECT_EQ(save->SaveableLoadResult(holes), true);
    EXPECT_EQ(holes->GetResourceCount(ItemType::Corn), 12);
    EXPECT_EQ(holes->GetResourceCount(ItemType::Branch), 5);
    EXPECT_EQ(holes->extraFoodPoints, 5);
    EXPECT_EQ(holes->FindUpgradeState(ConstructionType::Forest_Storage)->curUpgrade, 0);
    EXPECT_EQ(holes->FindRepairableState(ConstructionType::Forest_Bedroom_Nest)->curDurable, 75.0f);
    EXPECT_EQ(holes->FindRepairableState(ConstructionType::House_Bedroom_Nest)->curDurable, 100.0f);
}

// A save from before a kind, a building or a nest record existed: the saved values stay for
// what the save has, the authored records fill in the rest, and authored maxima replace the
// saved ones.
TEST_F(HolesSaveTest, ALoadMergesTheSaveWithTheAuthoredRecordsByKind) {
    modules::GameSaveData data;
    // Corn is in both lists with different maxima (10 saved, 20 authored), Coin is only in the
    // save, and Hay is only in the authored records, so each way of merging is met once.
    data.holesManager.storageResources = {{ItemType::Corn, 8, 10}, {ItemType::Coin, 2, 5}};
    data.holesManager.buildingsUpgradeState = {{ConstructionType::Forest_Storage, 1, 3}};
    data.holesManager.repairableState = {{ConstructionType::House_Bedroom_Nest, 40.0f}};
    Write(MainJson(), SaveJsonSerializer::Serialize(data.BuildSaveRoot()));
    // Capturing starts before Launch, since the warning about Coin is logged during the load.
    LogCapture log;
    HolesManager* holes = Launch(
        {{ItemType::Corn, 0, 20}, {ItemType::Hay, 0, 15}},
        {{ConstructionType::Forest_Storage, -1, 3}, {ConstructionType::Forest_Tree_Statue, -1, 0}});

    // The authored kinds come first in their own order, Corn then Hay, and the kind known only to
    // the save follows. It is an ASSERT because the lines below index up to 2.
    ASSERT_EQ(holes->storageResources.size(), 3u);
    EXPECT_EQ(holes->storageResources[0].curCount, 8);
    EXPECT_EQ(holes->storageResources[0].maxCount, 20);  // the authored maximum
    EXPECT_EQ(holes->storageResources[1].type, ItemType::Hay);
    // Hay is missing from the save but must still be a working record with room, not just an entry
    // in the list.
    EXPECT_EQ(holes->AddResource(ItemType::Hay, 1, ResourceAddedReason::StorageDeposit), 1);
    EXPECT_EQ(holes->storageResources[2].type, ItemType::Coin);
    EXPECT_EQ(holes->storageResources[2].maxCount, 5);
    EXPECT_TRUE(
        log.Contains("[Save] Нет настроек ресурса 'Coin'. Сохранённый maxCount оставлен "
                     "без изменений.",
                     LogType::Warning));

    EXPECT_EQ(holes->FindUpgradeState(ConstructionType::Forest_Storage)->curUpgrade, 1);
    // An ASSERT, since the next line dereferences the result and a null would end the whole run
    // instead of failing one test.
    ASSERT_NE(holes->FindUpgradeState(ConstructionType::Forest_Tree_Statue), nullptr);
    EXPECT_EQ(holes->FindUpgradeState(ConstructionType::Forest_Tree_Statue)->curUpgrade, -1);
    ASSERT_NE(holes->FindRepairableState(ConstructionType::Forest_Bedroom_Nest), nullptr);
    EXPECT_EQ(holes->FindRepairableState(ConstructionType::Forest_Bedroom_Nest)->curDurable,
              100.0f);
    EXPECT_EQ(holes->FindRepairableState(ConstructionType::House_Bedroom_Nest)->curDurable, 40.0f);
}

// Counts and levels an edited or damaged save holds beyond what their records allow are brought
// into range with an error naming the record; the food sums never overflow.
TEST_F(HolesSaveTest, SavedCountsAndLevelsOutOfRangeAreClamped) {
    // In the storage list type 1 is Corn and type 4 is Branch; in the building list 1 is
    // Forest_Storage and 2 is Forest_Bedroom_Nest. The saved maxUpgrade of 99 must not widen the
    // range: the authored 3 is the limit, so level 99 becomes 3.
    const std::string document =
        R"({"saveVersion":4,"modules":{"PlayerManager":{"levelingData":{"curLevel":2}},)"
        R"("HolesManager":{"storageResources":[{"type":1,"curCount":1000000000,"maxCount":40},)"
        R"({"type":4,"curCount":-5,"maxCount":20},{"type":2,"curCount":2147483647,)"
        R"("maxCount":2147483647},{"type":32,"curCount":2147483647,"maxCount":2147483647}],)"
        R"("buildingsUpgradeState":[{"type":1,"curUpgrade":99,"maxUpgrade":99},)"
        R"({"type":2,"curUpgrade":-99,"maxUpgrade":2}]}}})";
    Write(MainJson(), document);
    LogCapture log;
    HolesManager* holes = Launch(
        {{ItemType::Corn, 0, 40}, {ItemType::Branch, 0, 20}},
        {{ConstructionType::Forest_Storage, -1, 3}, {ConstructionType::Forest_Bedroom_Nest, 0, 2}});
    // The counts are read while this array is built, after the load, so they hold the values
    // already brought into range.
    const struct {
        const char* line;
        int count;
    } expected[] = {
        {"[Save] HolesManager: the saved curCount of Corn: 1000000000 lies outside 0..40; it is "
         "set to 40.",
         holes->GetResourceCount(ItemType::Corn)},
        {"[Save] HolesManager: the saved curCount of Branch: -5 lies outside 0..20; it is set to "
         "0.",
         holes->GetResourceCount(ItemType::Branch)},
        {"[Save] HolesManager: the saved curUpgrade of Forest_Storage: 99 lies outside -1..3; it "
         "is set to 3.",
         holes->FindUpgradeState(ConstructionType::Forest_Storage)->curUpgrade},
        {"[Save] HolesManager: the saved curUpgrade of Forest_Bedroom_Nest: -99 lies outside "
         "-1..2; it is set to -1.",
         holes->FindUpgradeState(ConstructionType::Forest_Bedroom_Nest)->curUpgrade},
    };
    // Paired with the array above by index, so both must keep the same order: 1000000000 in 0..40
    // gives 40, -5 in 0..20 gives 0, 99 in -1..3 gives 3, and -99 in -1..2 gives -1.
    const int counts[] = {40, 0, 3, -1};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_TRUE(log.Contains(expected[i].line, LogType::Error)) << expected[i].line;
        EXPECT_EQ(expected[i].count, counts[i]) << expected[i].line;
    }
    // Two food kinds without authored records keep their saved maxima of 2^31 - 1 each: their
    // sum is held at the largest count instead of overflowing.
    EXPECT_EQ(holes->CurStoragesFood(), std::numeric_limits<int>::max());
    // CurFood adds the extra points to a sum already at its limit, and MaxFood adds Corn's 40 to
    // two maxima of 2^31 - 1, so both have to stop at the limit as well.
    EXPECT_EQ(holes->CurFood(), std::numeric_limits<int>::max());
    EXPECT_EQ(holes->MaxFood(), std::numeric_limits<int>::max());
    // Saving again shows that the corrected values reach the file, not only memory. Index 0 is
    // Corn and Forest_Storage because the authored order is kept when writing.
    save->SaveMain(false, false);
    const SaveRoot root = ReadDocument(MainJson());
    const auto& written = *root.TryGetModule("HolesManager");
    EXPECT_EQ(written["storageResources"][0]["curCount"], 40);
    EXPECT_EQ(written["buildingsUpgradeState"][0]["curUpgrade"], 3);
}

}  // namespace
}  // namespace save_testing
