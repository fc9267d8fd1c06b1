/*
 * Checks storage heaps against the holes manager's records: what a deposit adds, how food leaves
 * and comes back, how many piles show, and what a missing record does. A heap test first sets the
 * records with Init, then makes its heaps, then reads counts back through CurCount. Food comes out
 * only after InstallSpawner has put a link of lambdas into StorageHeap, and that link is static
 * state shared by all heaps. Storage itself is tested for routing an item to the heap of its kind
 * and for showing the model of its level.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/items/food.hpp"
#include "game/world/storage.hpp"
#include "game/world/storage_heap.hpp"
#include "tests/game/world/holes_fixture.hpp"

namespace holes_testing {
namespace {

// A registered holes manager, heaps under a storage, and a stand-in item spawner whose foods are
// worth `points` each.
class StorageHeapTest : public HolesTest {
  protected:
    void SetUp() override {
        HolesTest::SetUp();
        // Heaps are made without being given a manager, so the fixture's own one is registered
        // before any test body runs.
        ManagerSingleton<HolesManager>::TryRegisterInstance(holes);
        storageObject = eng::GameObject::Create("Storage");
    }
    void TearDown() override {
        // The installed link holds a lambda that captured this fixture, and StorageHeap keeps it
        // statically. Clearing it stops a later test from calling into a destroyed fixture.
        StorageHeap::SetItemSpawnerLink({});
        HolesTest::TearDown();
    }
    StorageHeap* MakeHeap(ItemType type, int piles = 0) {
        return holes_testing::MakeHeap(type, piles, storageObject->transform());
    }
    void InstallSpawner() {
        ItemSpawnerLink link;
        // Reads `points` through the fixture at each call, so a test may change the value after
        // installing the link.
        link.storagePoints = [this](ItemType) { return points; };
        link.spawnsFood = [](ItemType t) { return t == ItemType::Corn; };
        link.getFood = [](ItemType t, eng::Vec3 pos, eng::Quat) -> Food* {
            eng::GameObject* go = eng::GameObject::Create("PooledCorn");
            go->transform()->SetPosition(pos);
            auto* f = go->AddComponent<Food>();
            f->m_type = t;
            // The callback does nothing, so a despawned food goes back to no pool here.
            f->Setup([](Item*) {}, false);
            return f;
        };
        StorageHeap::SetItemSpawnerLink(std::move(link));
    }
    template <class T = Item>
    T* MakeItem(ItemType type, int storagePoints = 1) {
        auto* item = eng::GameObject::Create("Item")->AddComponent<T>();
        item->m_type = type;
        // Only foods carry storage points. For a plain Item the branch is discarded at compile
        // time, and the `storagePoints` argument has no effect.
        if constexpr (std::is_base_of_v<Food, T>) item->m_storagePoints = storagePoints;
        item->Setup([](Item*) {}, false);
        return item;
    }
    // Finds the characteristic by name among those the manager collects. If no name matches,
    // nothing is set and no error is raised, so a renamed characteristic shows up only as wrong
    // deposit counts.
    void SetDepositMultiplier(float value) {
        std::vector<std::pair<std::string, ModChar*>> chars;
        holes->CollectModChars(chars);
        for (auto& [name, c] : chars)
            if (name == "_branchHayDepositMultiplier") c->SetStartValue(value);
    }

    eng::GameObject* storageObject = nullptr;
    // Worth of one food in points; the pile and refund numbers in the tests below rest on this 5.
    int points = 5;
};

// Deposits: what one item adds to a heap of maximum 10.
struct DepositCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only letters, digits or underscores.
    const char* name;
    ItemType type;
    bool food;
    int worth;         // a food's storage points
    float multiplier;  // the branch and hay deposit multiplier
    // Units already in the heap's record before the deposit.
    int start;
    bool accepted;
    int after;
};

class StorageDepositTest : public StorageHeapTest,
                           public ::testing::WithParamInterface<DepositCase> {};

// The record and the multiplier are in place before the heap and the item exist. The count is
// checked for refused deposits too, which must leave it as it was.
TEST_P(StorageDepositTest, ADepositNeedsOneFreeUnitAndIsClamped) {
    const DepositCase& c = GetParam();
    Init({{c.type, c.start, 10}});
    SetDepositMultiplier(c.multiplier);
    StorageHeap* heap = MakeHeap(c.type);
    Item* item = c.food ? MakeItem<Food>(c.type, c.worth) : MakeItem<Item>(c.type);
    EXPECT_EQ(heap->TryDeposit(item), c.accepted);
    EXPECT_EQ(heap->CurCount(), c.after);
}

// Food adds its worth up to the maximum: 8 + 5 is cut to 10 and still accepted, while a heap
// already at 10 refuses even 1 point. Branch and hay add the multiplier rounded with halves going
// to the even number, so 2.5 gives 2 and 3.5 gives 4; hay at 9 therefore reaches 13 and is cut to
// 10. A coin adds 1 whatever the multiplier.
INSTANTIATE_TEST_SUITE_P(
    Heaps, StorageDepositTest,
    ::testing::Values(DepositCase{"FoodIntoRoomForTwo", ItemType::Corn, true, 5, 1, 8, true, 10},
                      DepositCase{"FoodIntoFullHeap", ItemType::Corn, true, 1, 1, 10, false, 10},
                      DepositCase{"FoodWithRoom", ItemType::Corn, true, 5, 1, 0, true, 5},
                      DepositCase{"BranchAt25", ItemType::Branch, false, 0, 2.5f, 0, true, 2},
                      DepositCase{"BranchAt35", ItemType::Branch, false, 0, 3.5f, 0, true, 4},
                      DepositCase{"HayIntoLastUnit", ItemType::Hay, false, 0, 3.5f, 9, true, 10},
                      DepositCase{"OtherKindCountsOne", ItemType::Coin, false, 0, 3.5f, 0, true,
                                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StorageHeapTest, TheStorageHandsAnItemToTheHeapOfItsKind) {
    Init({{ItemType::Corn, 0, 10}, {ItemType::Branch, 0, 10}});
    auto* storage = storageObject->AddComponent<Storage>();
    StorageHeap* corn = MakeHeap(ItemType::Corn);
    StorageHeap* branch = MakeHeap(ItemType::Branch);
    // Called once both heaps are in place under the storage, before the first deposit.
    storage->RefreshLevel();
    EXPECT_TRUE(storage->TryDeposit(MakeItem<Item>(ItemType::Branch)));
    EXPECT_EQ(branch->CurCount(), 1);
    EXPECT_EQ(corn->CurCount(), 0);
    // No heap under this storage holds hay, so the deposit is refused.
    EXPECT_FALSE(storage->TryDeposit(MakeItem<Item>(ItemType::Hay)));
}

// The heap holds 3 points and a food is worth 5, yet one still comes out and takes all 3.
// Cancelling must give back 3, not 5, or taking and returning food would create points.
TEST_F(StorageHeapTest, FoodTakenOutIsReturnedWithThePointsItTook) {
    Init({{ItemType::Corn, 3, 60}});
    InstallSpawner();
    StorageHeap* heap = MakeHeap(ItemType::Corn);
    Food* food = heap->TryGetFood();
    ASSERT_NE(food, nullptr);
    EXPECT_TRUE(food->IsFromStorage);
    EXPECT_EQ(heap->CurCount(), 0);
    EXPECT_FALSE(heap->CanGetFood());
    EXPECT_TRUE(heap->CancelFood(food));
    EXPECT_EQ(heap->CurCount(), 3);
    EXPECT_FALSE(food->IsSpawned());
    EXPECT_FALSE(heap->CancelFood(food));  // already given back
}

// With a spawner the piles are points divided by a food's worth, rounded up: 10 / 5 = 2, 11 / 5
// gives 3, and 0 gives none. Without one each point is a pile, capped by the 4 piles of the heap,
// so 10 shows 4.
TEST_F(StorageHeapTest, TheShownPilesAreWholeFoodsWorthOfPoints) {
    struct Case {
        bool spawner;
        int count;
        int piles;
    };
    for (const Case c : {Case{true, 10, 2}, Case{true, 11, 3}, Case{true, 0, 0}, Case{false, 3, 3},
                         Case{false, 10, 4}}) {
        // The link outlives a loop pass, so a case without a spawner would otherwise inherit the
        // one before it.
        StorageHeap::SetItemSpawnerLink({});
        if (c.spawner) InstallSpawner();
        Init({{ItemType::Corn, c.count, 60}});
        StorageHeap* heap = MakeHeap(ItemType::Corn, 4);
        EXPECT_EQ(heap->ShownPiles(), c.piles) << c.count << (c.spawner ? " with" : " without");
        if (!c.spawner) EXPECT_EQ(heap->TryGetFood(), nullptr);
    }
}

TEST_F(StorageHeapTest, AHeapWithoutARecordIsNamedAndRefusesEverything) {
    std::vector<std::string> errors;
    // Listens before the heap is made, since making it is what logs the error.
    const int id =
        eng::Log::AddCallback([&](const std::string& m, const std::string&, eng::LogType t) {
            if (t == eng::LogType::Error) errors.push_back(m);
        });
    Init({{ItemType::Corn, 0, 10}});
    StorageHeap* heap = MakeHeap(ItemType::Hay);
    // Removed before the first ASSERT, which may leave the function while the callback still
    // refers to the local `errors`.
    eng::Log::RemoveCallback(id);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("StorageHeap 'Storage/Heap'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Hay"), std::string::npos) << errors[0];
    EXPECT_FALSE(heap->TryDeposit(MakeItem<Item>(ItemType::Hay)));
    EXPECT_EQ(heap->CurCount(), 0);
}

TEST_F(StorageHeapTest, TheStorageShowsOnlyTheModelOfItsLevel) {
    // Level -1 means not built yet, so none of the three models may show; level 1 then shows the
    // model at index 1.
    holes->buildingsUpgradeState = {{ConstructionType::Forest_Storage, -1, 2}};
    Init({});
    auto* storage = storageObject->AddComponent<Storage>();
    for (int i = 0; i < 3; ++i)
        storage->buildingGOs.emplace_back(
            eng::GameObject::Create("Level" + std::to_string(i), storageObject->transform()));
    auto shown = [&] {
        std::vector<bool> v;
        for (auto& go : storage->buildingGOs)
            v.push_back(go->activeSelf());
        return v;
    };
    eng::FrameLoop::Step(1.0f / 60.0f);  // the storage starts
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    // The level is stored first because the event is what makes the storage refresh its models.
    storage->SetCurUpgrade(1);
    storage->upgradeEvent.Emit();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace holes_testing
