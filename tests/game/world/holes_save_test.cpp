#include <gtest/gtest.h>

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
        BuildManagers();
        HolesManager* holes = Managers::holes();
        holes->storageResources = std::move(storage);
        holes->buildingsUpgradeState = std::move(buildings);
        holes->Init();
        StartUp();
        return holes;
    }
};

TEST_F(HolesSaveTest, ANewLevelAndTheCountsSurviveARelaunch) {
    const std::vector<modules::StorageRes> storage = {{ItemType::Corn, 0, 40},
                                                      {ItemType::Branch, 0, 20}};
    const std::vector<modules::BuildingUpgradeState> buildings = {
        {ConstructionType::Forest_Storage, -1, 3}, {ConstructionType::Forest_Bedroom_Nest, 0, 2}};
    HolesManager* holes = Launch(storage, buildings);
    holes->AddResource(ItemType::Corn, 12, ResourceAddedReason::StorageDeposit);
    holes->AddResource(ItemType::Branch, 9, ResourceAddedReason::StorageDeposit);
    holes->AddExtraFoodPoints(5, ResourceAddedReason::QuestReward);
    ASSERT_TRUE(holes->TryUpgradeBuilding(ConstructionType::Forest_Storage,
                                          {{{BuildConditionType::Branch, 4}}}));
    holes->WearNestBySleep(ConstructionType::Forest_Bedroom_Nest, 100.0f);
    save->SaveMain(false, false);

    holes = Launch(storage, buildings);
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
    data.holesManager.storageResources = {{ItemType::Corn, 8, 10}, {ItemType::Coin, 2, 5}};
    data.holesManager.buildingsUpgradeState = {{ConstructionType::Forest_Storage, 1, 3}};
    data.holesManager.repairableState = {{ConstructionType::House_Bedroom_Nest, 40.0f}};
    Write(MainJson(), SaveJsonSerializer::Serialize(data.BuildSaveRoot()));
    LogCapture log;
    HolesManager* holes = Launch(
        {{ItemType::Corn, 0, 20}, {ItemType::Hay, 0, 15}},
        {{ConstructionType::Forest_Storage, -1, 3}, {ConstructionType::Forest_Tree_Statue, -1, 0}});

    ASSERT_EQ(holes->storageResources.size(), 3u);
    EXPECT_EQ(holes->storageResources[0].curCount, 8);
    EXPECT_EQ(holes->storageResources[0].maxCount, 20);  // the authored maximum
    EXPECT_EQ(holes->storageResources[1].type, ItemType::Hay);
    EXPECT_EQ(holes->AddResource(ItemType::Hay, 1, ResourceAddedReason::StorageDeposit), 1);
    EXPECT_EQ(holes->storageResources[2].type, ItemType::Coin);
    EXPECT_EQ(holes->storageResources[2].maxCount, 5);
    EXPECT_TRUE(
        log.Contains("[Save] Нет настроек ресурса 'Coin'. Сохранённый maxCount оставлен "
                     "без изменений.",
                     LogType::Warning));

    EXPECT_EQ(holes->FindUpgradeState(ConstructionType::Forest_Storage)->curUpgrade, 1);
    ASSERT_NE(holes->FindUpgradeState(ConstructionType::Forest_Tree_Statue), nullptr);
    EXPECT_EQ(holes->FindUpgradeState(ConstructionType::Forest_Tree_Statue)->curUpgrade, -1);
    ASSERT_NE(holes->FindRepairableState(ConstructionType::Forest_Bedroom_Nest), nullptr);
    EXPECT_EQ(holes->FindRepairableState(ConstructionType::Forest_Bedroom_Nest)->curDurable,
              100.0f);
    EXPECT_EQ(holes->FindRepairableState(ConstructionType::House_Bedroom_Nest)->curDurable, 40.0f);
}

}  // namespace
}  // namespace save_testing
