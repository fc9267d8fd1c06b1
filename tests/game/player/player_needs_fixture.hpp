/*
 * Sets up a mouse that can carry and eat, and makes the items, foods and heaps it deals with.
 * Tests create a target, pass it to Reach, which reports the contact to the carrier and the eater,
 * and then call those two directly. Positions still count for choices by distance, but physics
 * need not detect the contact. Eating takes time, so EatToEnd steps the frames until it is over.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/sphere_collider.hpp"
#include "game/foundation/managers.hpp"
#include "game/items/food.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/items/storage_access.hpp"
#include "game/items/water.hpp"
#include "game/player/player_commands.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_picker.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {

// A heap that hands out foods it makes itself, worth `points` each.
class FakeHeap : public eng::Component, public IFoodHeap {
  public:
    int count = 0;
    int points = 1;
    // Handed out once and then cleared. A heap with count left still refuses until a test sets
    // another food here.
    Food* next = nullptr;  // the food it gives out next
    ItemType HeapType() const override { return ItemType::Corn; }
    bool IsFoodHeap() const override { return true; }
    bool CanGetFood() const override { return count > 0 && next; }
    Food* TryGetFood() override {
        if (!CanGetFood()) return nullptr;
        count -= points;
        // Empties next in the same step that returns it, so the same food cannot be given out
        // twice.
        return std::exchange(next, nullptr);
    }
    bool CancelFood(Food* food) override {
        // Gives the points back but despawns the food, and next stays as it is. A count of 4 goes
        // to 3 on taking and back to 4 on cancelling.
        count += points;
        food->Despawn();
        return true;
    }
    eng::Transform* HeapTransform() const override { return transform(); }
};

// A mouse standing on a floor with its carrier and eater, a registered player manager, and
// helpers that put items and heaps within its reach by sending the trigger entry itself.
class PlayerNeedsTest : public PlayerWorldTest {
  protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        pm = RegisterPlayerManager();
        Floor();
        // Init is held back until the carrier and the eater are on the same object; all three are
        // then initialised, the mover first.
        move = MakeMover({0, 0.5f, 0}, false);
        player = move->gameObject();
        picker = player->AddComponent<PlayerPicker>();
        eater = player->AddComponent<PlayerEater>();
        move->Init();
        picker->Init();
        eater->Init();
        Step(10);
    }
    void TearDown() override {
        // The registry is reached statically and outlives a test, so holds left by this one are
        // released before the world goes away.
        ItemHoldRegistry::ReleaseAll();
        PlayerWorldTest::TearDown();
    }

    template <class T = Food>
    T* MakeItem(const std::string& name, ItemType type, eng::Vec3 pos, bool pickable = true) {
        eng::GameObject* go = eng::GameObject::Create(name);
        // The carrier ignores colliders on other layers, so an item without this layer would not
        // come within reach.
        go->SetLayer(Layer("Item"));
        go->transform()->SetPosition(pos);
        auto* col = go->AddComponent<eng::SphereCollider>();
        col->isTrigger = true;
        col->radius = 0.2f;
        auto* item = go->AddComponent<T>();
        item->col = col;
        item->m_type = type;
        item->isPickable = pickable;
        // Comes last, when the collider, type and pickable flag are already in place. The callback
        // does nothing, as no pool waits for the item to come back.
        item->Setup([](Item*) {}, false);
        return item;
    }
    Food* MakeFood(const std::string& name, ItemType type, eng::Vec3 pos, float health,
                   float satiety, bool pickable = true) {
        Food* f = MakeItem<Food>(name, type, pos, pickable);
        f->healthPerEat = health;
        f->satietyPerEat = satiety;
        return f;
    }
    void Reach(eng::Component* target) {
        // The target needs a collider on its own object, since that is what both trigger handlers
        // are given.
        auto* col = target->GetComponent<eng::Collider>();
        picker->OnTriggerEnter(col);
        eater->OnTriggerEnter(col);
    }
    FakeHeap* MakeHeap(int count) {
        eng::GameObject* go = eng::GameObject::Create("Heap");
        go->transform()->SetPosition({0, 0.5f, 1});
        auto* col = go->AddComponent<eng::SphereCollider>();
        col->isTrigger = true;
        auto* heap = go->AddComponent<FakeHeap>();
        heap->count = count;
        // The food waits far below the floor, away from the mouse, until the heap hands it over.
        heap->next = MakeFood("HeapCorn", ItemType::Corn, {0, -20, 0}, 1, 10);
        return heap;
    }
    // Runs frames until the eating in progress has ended (at most three seconds).
    void EatToEnd() {
        for (int i = 0; i < 180 && eater->IsEating(); ++i)
            Step();
        // One more frame runs after the loop, so that whatever follows the end of eating has had a
        // frame to happen.
        Step();
    }

    PlayerManager* pm = nullptr;
    PlayerMove* move = nullptr;
    eng::GameObject* player = nullptr;
    PlayerPicker* picker = nullptr;
    PlayerEater* eater = nullptr;
};

}  // namespace player_test
