#include <gtest/gtest.h>

#include <vector>

#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

using modules::ItemType;

// One launch: fresh managers, the authored special kinds and storage, the start-ups in session
// order, then the save manager's start-up load.
class ItemsManagerTest : public SaveManagerTest {
  protected:
    ItemsManager* Launch(std::vector<modules::StorageRes> storage = {{ItemType::DuckToy, 0, 3},
                                                                     {ItemType::Corn, 0, 10}}) {
        BuildManagers();
        HolesManager* holes = Managers::holes();
        holes->storageResources = std::move(storage);
        ItemsManager* items = Managers::items();
        items->specialItemsActiveState = {{ItemType::DuckToy, true}, {ItemType::Spounge, true}};
        items->Init();
        holes->Init();
        completions.clear();
        connection = items->SpecialItemCollectionCompleted.Connect(
            [this](ItemsManager&, const ItemsManager::SpecialItemCollectionCompletedArgs& a) {
                completions.push_back(a.Type);
            });
        StartUp();
        return items;
    }

    std::vector<ItemType> completions;
    eng::Connection connection;
};

TEST_F(ItemsManagerTest, GoldenCheeseCountsAreClampedToTheRequiredNumber) {
    ItemsManager* items = Launch();
    struct Case {
        int points, taken, required;
        int cur;
        bool completed;
    };
    for (const Case c :
         {Case{40, 31, 30, 30, true}, Case{40, 29, 30, 29, false}, Case{40, 30, 30, 30, true},
          Case{5, 5, 0, 0, false}, Case{0, 0, 30, 0, false}}) {
        items->goldCheeseState.assign(static_cast<size_t>(c.points), true);
        for (int i = 0; i < c.taken; ++i)
            items->goldCheeseState[static_cast<size_t>(i)] = false;
        items->_requiredGoldCheeseCount = c.required;
        EXPECT_EQ(items->CurGoldCheese(), c.cur) << c.taken << "/" << c.required;
        EXPECT_EQ(items->IsGoldCheeseCompleted(), c.completed) << c.taken << "/" << c.required;
    }
}

// Filling an active kind's storage completes its collection once; a kind with a storage maximum
// of 0 or without a record never completes by storage, and extra-food events never match.
TEST_F(ItemsManagerTest, AFullStorageCompletesItsSpecialCollectionOnce) {
    ItemsManager* items = Launch({{ItemType::DuckToy, 0, 3}, {ItemType::Spounge, 0, 0}});
    HolesManager* holes = Managers::holes();
    holes->AddResource(ItemType::DuckToy, 2, ResourceAddedReason::StorageDeposit);
    EXPECT_TRUE(completions.empty());
    holes->AddResource(ItemType::DuckToy, 1, ResourceAddedReason::StorageDeposit);
    holes->AddResource(ItemType::DuckToy, 1, ResourceAddedReason::StorageDeposit);
    holes->AddExtraFoodPoints(5, ResourceAddedReason::QuestReward);
    items->TryCompleteFullSpecialItemCollection(ItemType::Spounge);
    EXPECT_EQ(completions, std::vector<ItemType>{ItemType::DuckToy});
    EXPECT_FALSE(items->IsSpecialItemActive(ItemType::DuckToy));
    EXPECT_TRUE(items->IsSpecialItemActive(ItemType::Spounge));
    EXPECT_FALSE(items->IsSpecialItemActive(ItemType::Corn));  // no entry
    items->CompleteSpecialItemCollection(ItemType::DuckToy);
    items->CompleteSpecialItemCollection(ItemType::Corn);
    EXPECT_EQ(completions.size(), 1u);
}

// The saved lists come back through the save manager's own files; a storage filled before the
// load completes its kind when the data is loaded.
TEST_F(ItemsManagerTest, TheSavedListsSurviveARelaunch) {
    ItemsManager* items = Launch();
    items->goldCheeseState = {true, false, false, true};
    items->specialItemsUsingState = {{true, false}, {}, {false, false, true}};
    items->iceCheeseState = {false};
    items->CompleteSpecialItemCollection(ItemType::Spounge);
    Managers::holes()->storageResources[0].curCount = 3;  // filled without an event
    save->SaveMain(false, false);

    items = Launch();
    EXPECT_EQ(save->SaveableLoadResult(items), true);
    EXPECT_EQ(items->goldCheeseState, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(items->CurGoldCheese(), 2);
    EXPECT_EQ(items->specialItemsUsingState,
              (std::vector<std::vector<bool>>{{true, false}, {}, {false, false, true}}));
    EXPECT_EQ(items->CurIceCheese(), 1);
    EXPECT_EQ(items->MaxIceCheese(), 1);
    EXPECT_FALSE(items->IsSpecialItemActive(ItemType::Spounge));
    EXPECT_FALSE(items->IsSpecialItemActive(ItemType::DuckToy));  // completed at load
    EXPECT_EQ(completions, std::vector<ItemType>{ItemType::DuckToy});
}

}  // namespace
}  // namespace save_testing
