#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.hpp"
#include "game/world/player_hole_builder.hpp"
#include "game/world/storage.hpp"
#include "tests/game/world/building_fixture.hpp"

namespace building_testing {
namespace {

using Hub = Tolmek::Input;

// The forest storage at level 0 with three level models, its construction site (a trigger on
// "ConstructionSite" with a ready signal) and a player with a hole builder standing in it. Level
// 1 costs 3 Branch and 20 food points, level 2 8 Branch and 80 food points.
class StorageUpgradeTest : public BuildingTest {
  protected:
    void Build(int branch, int corn) {
        Launch({{ItemType::Corn, corn, 200}, {ItemType::Branch, branch, 30}}, 0);
        holes->buildingsUpgradeState.push_back({ConstructionType::Forest_Storage, 0, 2});
        eng::GameObject* room = eng::GameObject::Create("Storage");
        storage = room->AddComponent<Storage>();
        for (int i = 0; i < 3; ++i) {
            storageModels.push_back(
                eng::GameObject::Create("Level" + std::to_string(i), room->transform()));
            storage->buildingGOs.push_back(storageModels.back());
        }
        storage->conditionsForUpgrade = {{{{BCT::Branch, 2}}},
                                         {{{BCT::Branch, 3}, {BCT::Food, 20}}},
                                         {{{BCT::Branch, 8}, {BCT::Food, 80}}}};
        eng::GameObject* zone = eng::GameObject::Create("StorageSite");
        zone->SetLayer(eng::Layers::NameToLayer("ConstructionSite"));
        zoneCollider = zone->AddComponent<eng::BoxCollider>();
        zoneCollider->isTrigger = true;
        storageSite = zone->AddComponent<ConstructionSite>();
        storageSite->type = ConstructionType::Forest_Storage;
        storageSite->upgradeBeh = storage;
        storageSite->myTrigger = zone->AddComponent<Trigger>();
        signal = eng::GameObject::Create("ReadySignal", zone->transform());
        signal->SetActive(false);
        storageSite->signalObject = signal;
        player = eng::GameObject::Create("Player");
        holeBuilder = player->AddComponent<PlayerHoleBuilder>();
        player->SendMessage("Init");
        Frames(1);  // the storage and the site start
        holeBuilder->OnTriggerEnter(zoneCollider);
    }
    void TearDown() override {
        eng::Input::ResetState();
        Hub::isUpgradePressed = false;
        BuildingTest::TearDown();
    }
    // One frame with the build key pressed, then the brain's hand-over of the flag.
    bool PressBuild() {
        eng::Input::SetKey(eng::KeyCode::B, true);
        Frames(1);
        eng::Input::SetKey(eng::KeyCode::B, false);
        Frames(1);
        return IPlayerBuildingActor::RunPressed(player, Hub::isUpgradePressed,
                                                IPlayerBuildingActor::Action::HoleUpgrade);
    }
    int Count(ItemType kind) { return holes->GetResourceCount(kind); }
    int StorageLevel() {
        return holes->FindUpgradeState(ConstructionType::Forest_Storage)->curUpgrade;
    }
    std::vector<bool> StorageShown() const {
        std::vector<bool> shown;
        for (eng::GameObject* m : storageModels)
            shown.push_back(m->activeSelf());
        return shown;
    }

    Storage* storage = nullptr;
    std::vector<eng::GameObject*> storageModels;
    eng::BoxCollider* zoneCollider = nullptr;
    ConstructionSite* storageSite = nullptr;
    eng::GameObject* signal = nullptr;
    PlayerHoleBuilder* holeBuilder = nullptr;
};

// The build key in the site pays exactly the next level's conditions through the holes manager
// and the storage shows its new model.
TEST_F(StorageUpgradeTest, TheBuildKeyUpgradesTheStorageForExactlyItsConditions) {
    Build(5, 30);
    EXPECT_EQ(StorageShown(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(signal->activeSelf());
    ASSERT_TRUE(PressBuild());
    EXPECT_EQ(StorageLevel(), 1);
    EXPECT_EQ(storage->CurUpgrade(), 1);
    EXPECT_EQ(Count(ItemType::Branch), 2);
    EXPECT_EQ(Count(ItemType::Corn), 10);
    EXPECT_EQ(StorageShown(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(signal->activeSelf());  // level 2 is out of reach
    EXPECT_TRUE(storageSite->gameObject()->activeSelf());
    ASSERT_FALSE(quests.empty());
    EXPECT_EQ(quests.back(), QuestEventType::UpgradeBuilding);
}

// Short of one condition the key changes nothing; the signal appears as soon as a resource change
// makes the level affordable and goes again when it no longer is.
TEST_F(StorageUpgradeTest, TheReadySignalFollowsWhetherTheNextLevelCanBePaid) {
    Build(2, 30);
    EXPECT_FALSE(signal->activeSelf());
    EXPECT_FALSE(PressBuild());
    EXPECT_EQ(StorageLevel(), 0);
    EXPECT_EQ(Count(ItemType::Branch), 2);
    EXPECT_EQ(Count(ItemType::Corn), 30);
    EXPECT_EQ(StorageShown(), (std::vector<bool>{true, false, false}));

    holes->AddResource(ItemType::Branch, 1, ResourceAddedReason::StorageDeposit);
    EXPECT_TRUE(signal->activeSelf());
    holes->SpendFood(11, ResourceSpentReason::SkinPurchase);
    EXPECT_FALSE(signal->activeSelf());
}

// Away from any site the key raises nothing.
TEST_F(StorageUpgradeTest, TheBuildKeyNeedsASite) {
    Build(5, 30);
    holeBuilder->OnTriggerExit(zoneCollider);
    EXPECT_FALSE(PressBuild());
    EXPECT_EQ(StorageLevel(), 0);
    EXPECT_EQ(Count(ItemType::Branch), 5);
}

}  // namespace
}  // namespace building_testing
