#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "game/items/food.hpp"
#include "game/items/item.hpp"
#include "tests/game/world/spawner_fixture.hpp"

namespace spawner_testing {
namespace {

using eng::LogCapture;
using eng::LogType;

constexpr int kFps = 60;

class ItemSpawnerTest : public SpawnerTest {
  protected:
    void Start() {
        player->transform()->SetPosition({50, 0, 50});
        spawner->Initialize(player);
        ASSERT_TRUE(spawner->IsInitialized());
    }
    ItemSpawner::ItemSpawnRuntimeData& Kind(size_t i) { return *spawner->Runtimes()[i]; }
    // The item of the kind's first shown record.
    Item* AnyShown(size_t kind) {
        for (auto& rec : Kind(kind).spawnedItems)
            if (Item* item = spawner->ShownItem(rec.get())) return item;
        return nullptr;
    }
    void Eat(size_t kind, int n) {
        for (int i = 0; i < n; ++i) {
            Item* item = AnyShown(kind);
            ASSERT_NE(item, nullptr);
            item->Despawn();
        }
    }
    int Total() const {
        return spawner->SpawnedCount(ItemType::Corn) + spawner->SpawnedCount(ItemType::Branch);
    }
};

// Four spawns a frame over all kinds, alternating, until each kind reaches its maximum; the next
// simulation shows every record in range.
TEST_F(ItemSpawnerTest, TheWarmUpFillsEveryKindAtFourSpawnsAFrame) {
    AddKind("TestCorn", Points("CornPoints", 20), 10);
    AddKind("TestBranch", Points("BranchPoints", 6), 3);
    Start();
    const std::vector<int> expectedTotals = {4, 8, 12, 13, 13};
    for (size_t frame = 0; frame < expectedTotals.size(); ++frame) {
        Frames(1);
        EXPECT_EQ(Total(), expectedTotals[frame]) << "frame " << frame + 1;
        EXPECT_EQ(spawner->IsWarmupCompleted(), frame >= 3) << "frame " << frame + 1;
    }
    EXPECT_EQ(spawner->SpawnedCount(ItemType::Corn), 10);
    EXPECT_EQ(spawner->SpawnedCount(ItemType::Branch), 3);
    Frames(kFps);
    EXPECT_EQ(spawner->ShownCount(ItemType::Corn), 10);
    EXPECT_EQ(spawner->ShownCount(ItemType::Branch), 3);
}

// After the warm-up: a kind below its maximum is refilled when its timer runs out (60 s after the
// warm-up), then at once after a loss while it was full; a used point rests for 180 s and is
// taken again earlier only while the kind is below its minimum (ceil(35 % of 10) = 4).
TEST_F(ItemSpawnerTest, KindsAreKeptUpByTheirTimersAndRestingPoints) {
    AddKind("TestCorn", Points("CornPoints", 10), 10);
    Start();
    Frames(3 + kFps);  // warm-up, then the first simulation shows every item
    ASSERT_TRUE(spawner->IsWarmupCompleted());
    Eat(0, 7);
    EXPECT_EQ(spawner->SpawnedCount(ItemType::Corn), 3);
    EXPECT_EQ(spawner->RestingPointsCount(), 7);
    struct Step {
        float seconds;
        int count;
    };
    // The timer started at the warm-up's end; 3 < 4 allows resting points, 4 does not, so the
    // attempts at 120 s and 180 s fail (the rests end at 181 s) and the one at 240 s succeeds.
    for (const Step s : {Step{55, 3}, Step{6, 4}, Step{60, 4}, Step{60, 4}, Step{60, 5}}) {
        Frames(static_cast<int>(s.seconds * kFps));
        EXPECT_EQ(spawner->SpawnedCount(ItemType::Corn), s.count) << "after " << s.seconds << " s";
    }
}

TEST_F(ItemSpawnerTest, AFullKindRefillsAtTheFirstUpdateAfterALoss) {
    AddKind("TestCorn", Points("CornPoints", 20), 10);
    Start();
    Frames(3 + 61 * kFps);  // past the first interval while full: the timer stays run out
    Eat(0, 1);
    EXPECT_EQ(spawner->SpawnedCount(ItemType::Corn), 9);
    Frames(1);
    EXPECT_EQ(spawner->SpawnedCount(ItemType::Corn), 10);
    EXPECT_EQ(spawner->RestingPointsCount(), 1);  // the new item took a rested point
}

// Records far from the player are hidden into the pool and shown again when the player returns.
TEST_F(ItemSpawnerTest, OnlyRecordsInRangeAreSceneObjects) {
    spawner->simulationRange = 30;
    AddKind("TestCorn", Points("CornPoints", 16), 16);
    Start();
    Frames(kFps + 5);
    const int nearCentre = spawner->ShownCount(ItemType::Corn);
    EXPECT_GT(nearCentre, 0);
    EXPECT_LT(nearCentre, 16);
    player->transform()->SetPosition({500, 0, 500});
    Frames(kFps);
    EXPECT_EQ(spawner->ShownCount(ItemType::Corn), 0);
    EXPECT_EQ(spawner->SpawnedCount(ItemType::Corn), 16);
    player->transform()->SetPosition({50, 0, 50});
    Frames(kFps);
    EXPECT_EQ(spawner->ShownCount(ItemType::Corn), nearCentre);
}

// Two dropped items whose lifetimes end in the same frame while hidden both go, and both their
// points rest: removing a record never skips the next one.
TEST_F(ItemSpawnerTest, DroppedItemsOutOfSightVanishTogetherWhenTheirLifetimeEnds) {
    AddKind("TestCorn", Points("CornPoints", 20), 10);
    Start();
    Frames(kFps + 5);
    std::vector<Item*> dropped;
    for (auto& rec : Kind(0).spawnedItems)
        if (dropped.size() < 2) dropped.push_back(spawner->ShownItem(rec.get()));
    for (Item* item : dropped) {
        item->Pick(nullptr);
        item->Drop();
    }
    player->transform()->SetPosition({500, 0, 500});
    Frames(kFps);  // hidden, lifetime 10 s still running
    EXPECT_EQ(spawner->SpawnedCount(ItemType::Corn), 10);
    Frames(9 * kFps + 5);
    EXPECT_EQ(spawner->RestingPointsCount(), 2);
}

TEST_F(ItemSpawnerTest, StorageFoodComesFromThePoolAndGoesBack) {
    AddKind("TestCorn", Points("CornPoints", 4), 4);
    AddKind("TestBranch", Points("BranchPoints", 4), 4);
    EXPECT_EQ(spawner->TryGetFood(ItemType::Corn, {}, {}), nullptr);  // not initialised
    Start();
    EXPECT_TRUE(spawner->HasFood(ItemType::Corn));
    EXPECT_FALSE(spawner->HasFood(ItemType::Branch));  // an item, not a food
    EXPECT_EQ(spawner->GetFoodStoragePoints(ItemType::Corn), 2);
    EXPECT_EQ(spawner->GetFoodStoragePoints(ItemType::Berry), 1);
    Food* food = spawner->TryGetFood(ItemType::Corn, {1, 2, 3}, {});
    ASSERT_NE(food, nullptr);
    EXPECT_TRUE(food->gameObject()->activeSelf());
    EXPECT_EQ(spawner->SpawnedCount(ItemType::Corn), 0);  // no record
    food->Despawn();
    EXPECT_EQ(spawner->TryGetFood(ItemType::Corn, {}, {}), food);  // the same object, reused
    EXPECT_EQ(spawner->TryGetFood(ItemType::Branch, {}, {}), nullptr);
}

// A content mistake names the kind and the rest of the world still plays: a kind whose points
// cannot hold its maximum ends its warm-up with what it placed instead of retrying every frame.
TEST_F(ItemSpawnerTest, AKindWithTooFewPointsIsReportedAndTheWarmUpCompletes) {
    AddKind("TestCorn", Points("CornPoints", 6), 10);
    AddKind("TestBranch", Points("BranchPoints", 6), 3);
    LogCapture log;
    Start();
    Frames(10);
    EXPECT_TRUE(spawner->IsWarmupCompleted());
    EXPECT_EQ(spawner->SpawnedCount(ItemType::Corn), 6);
    EXPECT_EQ(spawner->SpawnedCount(ItemType::Branch), 3);
    EXPECT_TRUE(log.Contains("kind 'Corn' (template 'TestCorn') placed 6 of its maxItemsCount 10",
                             LogType::Warning));
    EXPECT_EQ(log.Count("kind 'Corn'"), 1);
}

TEST_F(ItemSpawnerTest, AKindWithoutPointsIsAnErrorNamingItAndTheOthersPlay) {
    AddKind("TestCorn", eng::GameObject::Create("Empty")->transform(), 5);
    AddKind("TestBranch", Points("BranchPoints", 6), 3);
    LogCapture log;
    Start();
    Frames(10);
    EXPECT_TRUE(
        log.Contains("ItemSpawner 'ItemSpawner': kind 'Corn' (template 'TestCorn') has "
                     "no spawn points",
                     LogType::Error));
    EXPECT_EQ(spawner->SpawnedCount(ItemType::Branch), 3);
    EXPECT_TRUE(spawner->IsWarmupCompleted());
}

// A configuration error leaves the whole spawner idle.
TEST_F(ItemSpawnerTest, ConfigurationErrorsStopTheSpawner) {
    struct Case {
        std::vector<const char*> templates;
        const char* error;
    };
    const std::vector<Case> cases = {
        {{}, "ItemSpawner не содержит настроек предметов"},
        {{"NoItem"}, "ItemSpawner: шаблон 'NoItem' должен содержать Item"},
        {{"TestCorn", "TestCorn"}, "ItemSpawner: несколько шаблонов имеют тип предмета Corn"},
        {{"Missing"}, "ItemSpawner: в настройке 0 не задан шаблон предмета"},
    };
    for (const Case& c : cases) {
        auto* obj = eng::GameObject::Create("Other");
        auto* other = obj->AddComponent<ItemSpawner>();
        other->objectPool = spawner->objectPool;
        other->distributionBoundsTransform = spawner->distributionBoundsTransform;
        for (const char* name : c.templates) {
            ItemSpawner::ItemSpawnConfig config;
            config.item = Template(name);
            config.spawnPointsParent = Points("P", 4);
            other->itemSpawnConfigs.push_back(config);
        }
        LogCapture log;
        other->Initialize(player);
        Frames(2);
        EXPECT_TRUE(log.Contains(c.error, LogType::Error)) << c.error;
        EXPECT_FALSE(other->IsInitialized());
        EXPECT_EQ(other->SpawnedCount(ItemType::Corn), 0);
    }
    LogCapture log;
    spawner->Initialize(nullptr);
    EXPECT_TRUE(log.Contains("ItemSpawner не может инициализироваться без игрока", LogType::Error));
}

}  // namespace
}  // namespace spawner_testing

namespace spawner_testing {
namespace {

// One spawn area of radius 1 over a ground box that the test tilts or puts on a blocking layer;
// the area takes an item only on an open surface no steeper than 45 degrees.
class SpawnAreaTest : public SpawnerTest {
  protected:
    void Place(float tiltDegrees, bool blocking) {
        eng::GameObject* ground = eng::GameObject::Create("Ground");
        ground->transform()->SetPosition({50, -0.5f, 50});
        ground->transform()->SetRotation(eng::Quat::AngleAxis(tiltDegrees, {1, 0, 0}));
        ground->AddComponent<eng::BoxCollider>()->size = {6, 1, 6};
        if (blocking) {
            ground->SetLayer(9);
            spawner->blockingColliderMask = 1 << 9;
        }
        eng::GameObject* parent = eng::GameObject::Create("Areas");
        eng::GameObject* area = eng::GameObject::Create("Area", parent->transform());
        area->transform()->SetPosition({50, 0.5f, 50});
        area->transform()->SetLocalScale({2, 2, 2});
        area->AddComponent<SpawnPointSphere>();
        AddKind("TestBranch", parent->transform(), 1);
        player->transform()->SetPosition({50, 0, 50});
        spawner->Initialize(player);
        Frames(12);
    }
};

TEST_F(SpawnAreaTest, AnAreaSpawnsOnlyOnOpenGentleGround) {
    struct Case {
        float tilt;
        bool blocking;
        bool spawned;
    };
    for (const Case c : {Case{0, false, true}, Case{30, false, true}, Case{60, false, false},
                         Case{0, true, false}}) {
        TearDown();
        SetUp();
        eng::LogCapture log;
        Place(c.tilt, c.blocking);
        ASSERT_EQ(spawner->SpawnedCount(ItemType::Branch), c.spawned ? 1 : 0)
            << c.tilt << (c.blocking ? " blocking" : "");
        EXPECT_TRUE(spawner->IsWarmupCompleted());
        if (!c.spawned) continue;
        const SpawnedItemData& rec = *spawner->Runtimes()[0]->spawnedItems.front();
        const eng::Vec3 p = rec.savedPosition;
        EXPECT_LE(eng::Distance({p.x, 0, p.z}, {50, 0, 50}), 1.0f + 1e-4f);
        // The bottom of the item's box rests on the surface (at y = 0 below the area's centre).
        if (c.tilt == 0) EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace spawner_testing
