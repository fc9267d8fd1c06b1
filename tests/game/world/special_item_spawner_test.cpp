#include "game/world/special_item_spawner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/items/item.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/spawn_point.hpp"
#include "tests/game/world/spawner_fixture.hpp"
#include "tests/support/managers_fixture.hpp"

namespace spawner_testing {
namespace {

constexpr int kFps = 60;

// A duck-toy collection of `points` points in a row along x from the origin, and a player at the
// origin; the items manager has the kind open.
class SpecialItemSpawnerTest : public SpawnerTest {
  protected:
    void SetUp() override {
        SpawnerTest::SetUp();
        Managers::ResolveManagers(testing_support::BuildManagersObject());
        items = Managers::items();
        items->specialItemsActiveState = {{ItemType::DuckToy, true}};
        connection = items->SpecialItemCollectionCompleted.Connect(
            [this](ItemsManager&, const ItemsManager::SpecialItemCollectionCompletedArgs&) {
                ++completions;
            });
    }
    void TearDown() override {
        connection = {};
        Managers::ClearRegistrations();
        SpawnerTest::TearDown();
    }
    SpecialItemSpawner* Make(int points, int disableCount) {
        auto* s = eng::GameObject::Create("Special")->AddComponent<SpecialItemSpawner>();
        s->objectPool = spawner->objectPool;
        AddKind(*s, ItemType::DuckToy, "TestDuck", points, disableCount);
        return s;
    }
    static void AddKind(SpecialItemSpawner& s, ItemType type, const char* prefab, int points,
                        int disableCount) {
        eng::GameObject* parent = eng::GameObject::Create(std::string(prefab) + "Points");
        for (int i = 0; i < points; ++i) {
            auto* p = eng::GameObject::Create(prefab, parent->transform());
            p->transform()->SetPosition({static_cast<float>(i) * 2, 0, 0});
            p->AddComponent<SpawnPoint>();
        }
        s.spawnConfigs.push_back({type, disableCount, Template(prefab), parent->transform()});
    }
    std::vector<Item*> Shown(SpecialItemSpawner& s) {
        std::vector<Item*> out;
        for (Item* item : eng::FindObjectsOfType<Item>())
            if (item->IsSpawned() && item->Type() == ItemType::DuckToy) out.push_back(item);
        (void)s;
        return out;
    }
    int Used() const {
        const auto& u = items->specialItemsUsingState.at(0);
        return static_cast<int>(std::count(u.begin(), u.end(), true));
    }

    ItemsManager* items = nullptr;
    eng::Connection connection;
    int completions = 0;
};

// 12 points, disable count 8: the eighth piece used closes the collection; the four left vanish at
// the next frame, all points count as used, and a new start makes none.
TEST_F(SpecialItemSpawnerTest, TheLastNeededPieceClosesTheCollection) {
    SpecialItemSpawner* s = Make(12, 8);
    s->Initialize(player);
    ASSERT_TRUE(s->IsInitialized());
    EXPECT_EQ(s->ShownCount(ItemType::DuckToy), 12);
    for (int i = 0; i < 8; ++i)
        Shown(*s).front()->Despawn();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(items->IsSpecialItemActive(ItemType::DuckToy));
    EXPECT_EQ(s->RecordsCount(ItemType::DuckToy), 4);
    Frames(1);
    EXPECT_EQ(s->RecordsCount(ItemType::DuckToy), 0);
    EXPECT_TRUE(Shown(*s).empty());
    EXPECT_EQ(Used(), 12);

    SpecialItemSpawner* next = Make(12, 8);
    next->Initialize(player);
    EXPECT_EQ(next->RecordsCount(ItemType::DuckToy), 0);
}

TEST_F(SpecialItemSpawnerTest, AKindClosedByOtherMeansVanishesAtTheNextFrame) {
    SpecialItemSpawner* s = Make(5, 5);
    items->specialItemsUsingState = {{true, false, false, false, false, true, true}};  // 7 saved
    s->Initialize(player);
    EXPECT_EQ(items->specialItemsUsingState[0].size(), 7u);  // the flags past the points kept
    EXPECT_EQ(s->ShownCount(ItemType::DuckToy), 4);
    items->CompleteSpecialItemCollection(ItemType::DuckToy);
    Frames(1);
    EXPECT_EQ(s->ShownCount(ItemType::DuckToy), 0);
    EXPECT_EQ(Used(), 7);  // every point's flag and the two kept ones
}

// The forest lays out two mousetrap parts and the cottage the duck toy, each kind first in its
// scene's configs: each keeps its own saved list, and neither scene shortens the other's.
TEST_F(SpecialItemSpawnerTest, EachScenesKindsKeepTheirOwnSavedLists) {
    items->specialItemsActiveState = {{ItemType::MousetrapPart1, true},
                                      {ItemType::MousetrapPart2, true},
                                      {ItemType::DuckToy, true}};
    auto* forest = eng::GameObject::Create("Forest")->AddComponent<SpecialItemSpawner>();
    forest->objectPool = spawner->objectPool;
    AddKind(*forest, ItemType::MousetrapPart1, "TestTrapPart1", 3, 1);
    AddKind(*forest, ItemType::MousetrapPart2, "TestTrapPart2", 2, 2);
    forest->Initialize(player);
    ASSERT_TRUE(forest->IsInitialized());
    for (Item* item : eng::FindObjectsOfType<Item>())
        if (item->IsSpawned() && item->Type() == ItemType::MousetrapPart1) {
            item->Despawn();
            break;
        }
    Frames(1);
    EXPECT_FALSE(items->IsSpecialItemActive(ItemType::MousetrapPart1));
    eng::Object::Destroy(forest->gameObject());
    Frames(1);

    SpecialItemSpawner* cottage = Make(3, 1);
    cottage->Initialize(player);
    EXPECT_TRUE(items->IsSpecialItemActive(ItemType::DuckToy));
    EXPECT_EQ(cottage->RecordsCount(ItemType::DuckToy), 3);
    EXPECT_EQ(completions, 1);
    const std::vector<std::vector<bool>> saved = {
        {true, true, true}, {false, false}, {false, false, false}};
    EXPECT_EQ(items->specialItemsUsingState, saved);
}

// Dropped far away, a piece goes home once its lifetime is over and the player is out of range.
TEST_F(SpecialItemSpawnerTest, ADroppedPieceReturnsToItsPoint) {
    SpecialItemSpawner* s = Make(1, 1);
    s->Initialize(player);
    Item* duck = Shown(*s).front();
    duck->Pick(nullptr);
    duck->transform()->SetPosition({300, 0, 0});
    duck->Drop();
    player->transform()->SetPosition({300, 0, 0});
    Frames(11 * kFps);  // lifetime over, but the player stands next to it
    EXPECT_EQ(s->ShownCount(ItemType::DuckToy), 1);
    EXPECT_EQ(duck->transform()->position().x, 300.0f);
    player->transform()->SetPosition({30, 0, 0});  // 30 from the point, 270 from the piece
    Frames(kFps);
    ASSERT_EQ(s->ShownCount(ItemType::DuckToy), 1);
    EXPECT_EQ(Shown(*s).front()->transform()->position().x, 0.0f);
    EXPECT_FALSE(Shown(*s).front()->IsDropped());
}

TEST_F(SpecialItemSpawnerTest, ConfigurationErrorsLeaveTheSpawnerIdle) {
    struct Case {
        int points, disableCount;
        const char* error;
    };
    for (const Case c :
         {Case{4, 0, "SpecialItemSpawner: Disable Count типа DuckToy должен быть от 1 до 4"},
          Case{4, 5, "SpecialItemSpawner: Disable Count типа DuckToy должен быть от 1 до 4"}}) {
        SpecialItemSpawner* s = Make(c.points, c.disableCount);
        eng::LogCapture log;
        s->Initialize(player);
        EXPECT_TRUE(log.Contains(c.error, eng::LogType::Error));
        EXPECT_FALSE(s->IsInitialized());
        EXPECT_EQ(s->RecordsCount(ItemType::DuckToy), 0);
    }
    items->specialItemsActiveState.clear();
    eng::LogCapture log;
    Make(4, 2)->Initialize(player);
    EXPECT_TRUE(
        log.Contains("ItemsManager не содержит состояния особых предметов", eng::LogType::Error));
}

}  // namespace
}  // namespace spawner_testing
