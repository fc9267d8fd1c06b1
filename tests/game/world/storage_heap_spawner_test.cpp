#include <gtest/gtest.h>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/items/food.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/storage_heap.hpp"
#include "tests/game/world/holes_fixture.hpp"
#include "tests/game/world/spawner_fixture.hpp"

namespace spawner_testing {
namespace {

using ItemType = HolesManager::ItemType;

// Heaps with nothing installed: they ask the scene's item spawner, whose corn is worth 2 points,
// for their food.
class HeapFromSceneSpawnerTest : public SpawnerTest {
  protected:
    void SetUp() override {
        SpawnerTest::SetUp();
        holes = eng::GameObject::Create("HolesManager")->AddComponent<HolesManager>();
        ManagerSingleton<HolesManager>::TryRegisterInstance(holes);
        holes->storageResources = {{ItemType::Corn, 5, 60}, {ItemType::Branch, 3, 30}};
        holes->Init();
        StorageHeap::SetItemSpawnerLink(StorageHeap::SceneItemSpawnerLink());
        AddKind("TestCorn", Points("CornPoints", 4), 2);
        AddKind("TestBranch", Points("BranchPoints", 4), 2);
        player->transform()->SetPosition({50, 0, 50});
        spawner->Initialize(player);
    }
    void TearDown() override {
        GameplayEffectRegistry::Clear();
        ModCharRegistry::Clear();
        SpawnerTest::TearDown();
    }
    static StorageHeap* MakeHeap(ItemType type, int piles) {
        return holes_testing::MakeHeap(type, piles);
    }

    HolesManager* holes = nullptr;
};

// A corn heap of 5 shows three piles of 2 points, hands out a pooled corn from the spawner for
// 2 of them and takes exactly those back when the eating is cancelled; a branch heap is no food
// heap.
TEST_F(HeapFromSceneSpawnerTest, AFoodHeapHandsOutTheSpawnersFood) {
    ASSERT_TRUE(spawner->IsInitialized());
    StorageHeap* corn = MakeHeap(ItemType::Corn, 4);
    StorageHeap* branch = MakeHeap(ItemType::Branch, 4);
    EXPECT_TRUE(corn->IsFoodHeap());
    EXPECT_FALSE(branch->IsFoodHeap());
    EXPECT_FALSE(branch->CanGetFood());
    EXPECT_EQ(corn->ShownPiles(), 3);
    ASSERT_TRUE(corn->CanGetFood());
    Food* food = corn->TryGetFood();
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->Type(), ItemType::Corn);
    EXPECT_TRUE(food->IsFromStorage);
    EXPECT_EQ(holes->GetResourceCount(ItemType::Corn), 3);
    EXPECT_EQ(corn->ShownPiles(), 2);
    EXPECT_TRUE(corn->CancelFood(food));
    EXPECT_EQ(holes->GetResourceCount(ItemType::Corn), 5);
    EXPECT_FALSE(food->IsSpawned());
}

// Once the spawner has gone with its scene, the same heaps count one pile per point and give
// nothing out.
TEST_F(HeapFromSceneSpawnerTest, WithoutASpawnerNoFoodComesOut) {
    eng::Object::DestroyImmediate(spawner->gameObject());
    spawner = nullptr;
    StorageHeap* corn = MakeHeap(ItemType::Corn, 6);
    EXPECT_FALSE(corn->IsFoodHeap());
    EXPECT_FALSE(corn->CanGetFood());
    EXPECT_EQ(corn->TryGetFood(), nullptr);
    EXPECT_EQ(corn->ShownPiles(), 5);
    EXPECT_EQ(holes->GetResourceCount(ItemType::Corn), 5);
}

}  // namespace
}  // namespace spawner_testing
