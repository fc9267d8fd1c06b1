/*
 * Takes world items through being handed out, picked, dropped, eaten and returned, and checks the
 * state and events they leave. Setup receives a callback that plays the pool, so an entry in
 * returned means the item came back. Time moves when a test calls Frames, so eating and interval
 * checks are counted in frames of 1/60 s. The later fixtures cover a cheese that hides by distance
 * to the cached player and a corpse that shows a baked mesh.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/math.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/home_contracts.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/items/corpse.hpp"
#include "game/items/item_joint.hpp"
#include "game/items/special_cheese.hpp"
#include "tests/game/items/items_fixture.hpp"

namespace {

using eng::Vec3;

// Logs the static spawn state event. Tests push their own entries into the same list, so one
// comparison shows the order across different events.
class ItemTest : public ItemsTest {
  protected:
    void SetUp() override {
        ItemsTest::SetUp();
        spawns =
            Item::SpawnStateChanged().Connect([this](Item*, const Item::SpawnStateChangedArgs& a) {
                events.push_back(a.IsSpawned ? "spawned" : "despawned");
            });
    }
    std::vector<std::string> events;
    eng::Connection spawns;
};

// MakeItem does not call Setup, so this item was never handed out. Despawn must then raise
// nothing, return nothing and leave the object active.
TEST_F(ItemTest, DespawningAnItemThatIsNotOutDoesNothing) {
    Item* item = MakeItem("Berry");
    int destroyed = 0;
    auto c = item->DestroyEvent.Connect([&](Item*) { ++destroyed; });
    item->Despawn();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(returned.empty());
    EXPECT_TRUE(item->gameObject()->activeSelf());
}

TEST_F(ItemTest, TheFirstSetUpFixesTheScaleEveryLaterOneRestores) {
    Food* food = Spawned(MakeItem<Food>("Cheese", ItemType::Cheese, 2));
    EXPECT_FLOAT_EQ(food->startScale, 2);
    food->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});  // shrunk by eating
    // The food goes back at scale 0.3. The second Setup must restore the recorded 2 instead of
    // recording 0.3, or the food would stay small from then on.
    food->Despawn();
    Spawned(food);
    EXPECT_FLOAT_EQ(food->startScale, 2);
    EXPECT_FLOAT_EQ(food->transform()->localScale().y, 2);
}

TEST_F(ItemTest, DespawnRaisesInOrderAndReturnsTheItemToItsPool) {
    Item* item = Spawned(MakeItem("Berry"));
    TestHolder holder;
    // The item is held when it despawns, so the check below shows that Despawn also releases the
    // hold.
    ASSERT_TRUE(ItemHoldRegistry::TryHold(item, &holder));
    auto c = item->DestroyEvent.Connect([&](Item* i) {
        events.push_back("destroy");
        EXPECT_TRUE(i->gameObject()->activeSelf());  // raised before the object goes off
    });
    item->Despawn();
    EXPECT_EQ(events, (std::vector<std::string>{"spawned", "despawned", "destroy"}));
    EXPECT_EQ(returned, std::vector<Item*>{item});
    EXPECT_FALSE(item->IsSpawned());
    EXPECT_FALSE(item->gameObject()->activeSelf());
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(item));
    EXPECT_FALSE(item->col->enabled());
}

TEST_F(ItemTest, PickingAndDroppingMoveTheItemBetweenSlotAndWorld) {
    eng::GameObject* ground = eng::GameObject::Create("Ground");
    Item* item = MakeItem("Branch", ItemType::Branch);
    item->transform()->SetParent(ground->transform());
    item->pickOffset = {0, 0.1f, 0};
    item->dropOffset = {0, -0.2f, 0};
    Spawned(item);
    eng::GameObject* slot = eng::GameObject::Create("Slot");
    slot->transform()->SetPosition({3, 1, 0});
    int dropStates = 0;
    // Connected after Setup, so the two raises expected below come from Pick and Drop.
    auto c = Item::DropStateChanged().Connect([&](Item*) { ++dropStates; });

    item->Pick(slot->transform());
    EXPECT_TRUE(item->IsPicked);
    EXPECT_EQ(item->transform()->parent(), slot->transform());
    EXPECT_TRUE(eng::ApproxEqual(item->transform()->localPosition(), {0, 0.1f, 0}));
    EXPECT_FLOAT_EQ(item->transform()->localScale().x, 0.7f);
    EXPECT_FALSE(item->col->enabled());

    item->Drop();
    EXPECT_FALSE(item->IsPicked);
    EXPECT_TRUE(item->IsDropped());
    EXPECT_EQ(item->transform()->parent(), ground->transform());
    // The drop offset counts from where the item is held, not from the slot: height 1 of the slot,
    // plus 0.1 from picking, minus 0.2, gives 0.9.
    EXPECT_TRUE(eng::ApproxEqual(item->transform()->position(), {3, 0.9f, 0}));
    EXPECT_FLOAT_EQ(item->transform()->localScale().x, 1);
    EXPECT_TRUE(item->col->enabled());
    EXPECT_EQ(dropStates, 2);
}

struct EatCase {
    const char* name;
    float eatTime;
    int frames;
    int middleRuns;
    int endRuns;
    bool despawned;
};

TEST_F(ItemTest, EatingRunsItsActionsOnceAndEndsInTheFoodsDespawn) {
    // The first step runs at the start, then one per 1/60 s frame: 0.09 s of eating reaches its
    // half in the second frame and ends in the sixth.
    const EatCase cases[] = {
        {"instant", 0.0f, 1, 0, 1, true},
        {"before half", 0.09f, 1, 0, 0, false},
        {"half way", 0.09f, 2, 1, 0, false},
        {"complete", 0.09f, 6, 1, 1, true},
    };
    for (const EatCase& c : cases) {
        SCOPED_TRACE(c.name);
        returned.clear();
        Food* food = Spawned(MakeItem<Food>(c.name));
        int middle = 0, end = 0;
        food->StartRoutine(food->Eating(
            c.eatTime, [&] { ++end; }, [&] { ++middle; }));
        Frames(c.frames);
        EXPECT_EQ(middle, c.middleRuns);
        EXPECT_EQ(end, c.endRuns);
        EXPECT_EQ(returned.size(), c.despawned ? 1u : 0u);
        // Food shrinks while it is eaten; the despawn puts its start scale of 1 back.
        if (!c.despawned) EXPECT_LT(food->transform()->localScale().x, 1.0f);
        if (c.despawned) EXPECT_FLOAT_EQ(food->transform()->localScale().x, 1.0f);
        // The two actions refer to middle and end, which die with this iteration, so no routine
        // may run past it.
        eng::Object::DestroyImmediate(food->gameObject());  // ends a routine still eating
    }
}

TEST_F(ItemTest, EatingStopsSilentlyWhenAnotherHolderTakesTheFood) {
    Food* food = Spawned(MakeItem<Food>("Berry"));
    int actions = 0;
    food->StartRoutine(food->Eating(
        0.5f, [&] { ++actions; }, [&] { ++actions; }));
    Frames(2);
    TestHolder follower;
    ASSERT_TRUE(ItemHoldRegistry::TryHold(food, &follower));
    // These 60 frames last 1 s, twice the eating time, so a routine still running would show up in
    // actions or returned.
    Frames(60);
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(returned.empty());
    EXPECT_TRUE(food->IsSpawned());
}

TEST_F(ItemTest, AnEaterRoutineOutlivingItsFoodEndsQuietly) {
    Food* food = Spawned(MakeItem<Food>("Berry"));
    eng::GameObject* eater = eng::GameObject::Create("Eater");
    auto* owner = eater->AddComponent<eng::render::PrimitiveRenderer>();
    int actions = 0;
    // The routine belongs to the eater's component, so destroying the food does not stop it. It
    // has to notice that the food is gone and finish without running its actions.
    owner->StartRoutine(food->Eating(
        0.5f, [&] { ++actions; }, [&] { ++actions; }));
    Frames(2);
    eng::Object::DestroyImmediate(food->gameObject());
    Frames(60);
    EXPECT_EQ(actions, 0);
}

TEST_F(ItemTest, StoppedEatingRestoresThePickedLook) {
    Food* food = Spawned(MakeItem<Food>("Berry"));
    int actions = 0;
    food->StartRoutine(food->Eating(
        0.5f, [&] { ++actions; }, nullptr));
    Frames(5);
    // StopEating ends the routine without its end action and sets the scale to the 0.7 of a picked
    // item, not to the start scale of 1.
    food->StopEating();
    Frames(60);
    EXPECT_EQ(actions, 0);
    EXPECT_FLOAT_EQ(food->transform()->localScale().x, 0.7f);
    EXPECT_TRUE(food->Rend()->enabled());
}

TEST_F(ItemTest, CorpseFoodIsEatenWhereItLiesAtItsFullSize) {
    CorpseFood* corpse = MakeItem<CorpseFood>("Corpse", ItemType::Meat);
    corpse->Setup([this](Item* i) { returned.push_back(i); }, false, 16);
    EXPECT_FALSE(corpse->IsPickable());
    EXPECT_EQ(corpse->SourceAIType, 16);
    corpse->StartRoutine(corpse->Eating(0.2f, nullptr, nullptr));
    // Eating takes 0.2 s, or 12 frames. Half way through, other food would have shrunk, but the
    // corpse keeps scale 1; after 16 frames it has been returned.
    Frames(6);
    EXPECT_FLOAT_EQ(corpse->transform()->localScale().x, 1.0f);
    Frames(10);
    EXPECT_EQ(returned.size(), 1u);
}

TEST_F(ItemTest, StoragePointsAddTheHolesBonusOnlyForCheeseAndCorn) {
    // The stub offers 1 for Berry too, so Berry staying at 3 shows that its bonus is not added.
    // Cheese gives 3 + 2 = 5 and Corn 3 + 1 = 4.
    struct Home : IHomeBuildings {
        bool IsBedroomNestIntact(bool) const override { return true; }
        int StoragePointsBonus(ItemType t) override { return t == ItemType::Cheese ? 2 : 1; }
    } home;
    ScopedContract<IHomeBuildings> bound(&home);
    struct Case {
        ItemType type;
        int points;
    };
    for (const Case& c :
         {Case{ItemType::Cheese, 5}, Case{ItemType::Corn, 4}, Case{ItemType::Berry, 3}}) {
        Food* food = MakeItem<Food>("Food", c.type);
        food->m_storagePoints = 3;
        EXPECT_EQ(food->StoragePoints(), c.points) << static_cast<int>(c.type);
    }
}

TEST_F(ItemTest, AnItemPlacedByItsJointPutsTheJointOnThePose) {
    eng::GameObject* item = eng::GameObject::Create("Item");
    eng::GameObject* joint = eng::GameObject::Create("Joint", item->transform());
    joint->transform()->SetLocalPosition({0, -0.25f, 0.1f});
    joint->transform()->SetLocalEulerAngles({0, 30, 0});
    // The joint is read while the item still has scale 1. CalculateItemPose gets the later scale
    // of 2 and must stretch the local offset (0, -0.25, 0.1) to (0, -0.5, 0.2), or the joint would
    // miss the target.
    const ItemJoint itemJoint(*joint->transform());
    const ItemJoint::Pose target{{4, 2, -1}, eng::Quat::Euler(0, 90, 10)};
    item->transform()->SetLocalScale({2, 2, 2});

    const ItemJoint::Pose pose = itemJoint.CalculateItemPose(target, {2, 2, 2});
    item->transform()->SetPositionAndRotation(pose.position, pose.rotation);
    EXPECT_TRUE(eng::ApproxEqual(joint->transform()->position(), target.position));
    const eng::Vec3 f = joint->transform()->forward(), tf = target.rotation * eng::Vec3::Forward();
    EXPECT_NEAR(eng::Distance(f, tf), 0, 1e-4f);
}

}  // namespace

namespace {

class SpecialCheeseTest : public EngineTest {
  protected:
    // The player cache is static, so it is cleared here to let the next test start without a
    // player.
    void TearDown() override {
        PlayerComponentCache::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(SpecialCheeseTest, TheMeshShowsOnlyNearThePlayerCheckedOncePerInterval) {
    eng::GameObject* go = eng::GameObject::Create("GoldCheese");
    eng::GameObject* mesh = eng::GameObject::Create("Mesh", go->transform());
    auto* cheese = go->AddComponent<SpecialCheese>();
    cheese->rendUpdateInterval = 0.5f;
    Frames(60);  // no player yet: the mesh stays as it was
    EXPECT_TRUE(mesh->activeSelf());
    EXPECT_GE(cheese->rendUpdateCooldown, 0.5f);  // and the check waits for one every frame

    eng::GameObject* player = eng::GameObject::Create("Player");
    player->transform()->SetPosition({70, 0, 0});
    PlayerComponentCache::Initialize(player);
    // The cooldown is already past the interval, so a single frame is enough for the first check.
    Frames(1);
    EXPECT_FALSE(mesh->activeSelf());  // beyond 60 m
    player->transform()->SetPosition({10, 0, 0});
    Frames(10);
    EXPECT_FALSE(mesh->activeSelf());  // not yet checked again
    // With the 10 frames before, this makes 35, about 0.58 s since the last check and past the 0.5
    // s interval.
    Frames(25);
    EXPECT_TRUE(mesh->activeSelf());
}

TEST_F(SpecialCheeseTest, PickingHandsTheCheeseBackOnce) {
    auto* cheese = eng::GameObject::Create("GoldCheese")->AddComponent<SpecialCheese>();
    int returned = 0;
    cheese->Setup([&](SpecialCheese*) { ++returned; });
    // A second pick must not hand the same cheese back again, or its owner would receive it twice.
    cheese->PickCheese();
    cheese->PickCheese();
    EXPECT_EQ(returned, 1);
    EXPECT_FALSE(cheese->gameObject()->activeSelf());
}

}  // namespace

namespace {

class CorpseTest : public EngineTest {};

TEST_F(CorpseTest, AVisualReplacesTheLastAndClearingLeavesNothingShown) {
    eng::GameObject* go = eng::GameObject::Create("Corpse");
    eng::GameObject* model = eng::GameObject::Create("Model", go->transform());
    // The model starts inactive and at scale 3, so ApplyVisual has to find its renderer anyway and
    // reset the scale to 1.
    model->transform()->SetLocalScale({3, 3, 3});
    model->SetActive(false);
    auto* renderer = model->AddComponent<eng::render::MeshRenderer>();
    auto* corpse = go->AddComponent<Corpse>();

    auto mesh = std::make_unique<BakedMesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->indices = {0, 1, 2};
    eng::render::Material red;
    red.color = eng::Color{1, 0, 0, 1};
    corpse->ApplyVisual(std::move(mesh), {red}, 9);
    EXPECT_EQ(corpse->meshRenderer.Get(), renderer);  // found though inactive
    EXPECT_EQ(renderer->indices.size(), 3u);
    EXPECT_EQ(renderer->material.color.r, 1);
    EXPECT_EQ(model->layer(), 9);
    EXPECT_FLOAT_EQ(model->transform()->localScale().x, 1);

    // An empty mesh without materials is accepted and still replaces the three vertices.
    // ClearVisual then drops the baked mesh as well, leaving null.
    corpse->ApplyVisual(std::make_unique<BakedMesh>(), {}, 9);
    EXPECT_TRUE(renderer->vertices.empty());  // the first mesh is gone
    corpse->ClearVisual();
    EXPECT_EQ(corpse->bakedMesh(), nullptr);
    EXPECT_TRUE(renderer->indices.empty());
}

}  // namespace
