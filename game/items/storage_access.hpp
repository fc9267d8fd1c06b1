#pragma once

#include "engine/core/signal.hpp"
#include "game/kinds/world_kinds.hpp"

class Food;
class Item;
namespace eng {
class Transform;
}

// What the player's components reach of a hole's storage building, which sits above them: the
// building takes carried items.
class IStorage {
  public:
    virtual ~IStorage() = default;
    // Takes the item into the heap of its kind; false leaves the item with its carrier.
    virtual bool TryDeposit(Item* item) = 0;
};

// What the eater reaches of one heap of a storage: food taken out to be eaten and given back when
// the eating is cancelled. `HeapCountChanged` is raised whenever the shown count may have changed.
class IFoodHeap {
  public:
    virtual ~IFoodHeap() = default;
    virtual ItemType HeapType() const = 0;
    virtual bool IsFoodHeap() const = 0;
    virtual bool CanGetFood() const = 0;
    // A food worth at most the heap's points, its points taken out of the heap; null when none.
    virtual Food* TryGetFood() = 0;
    // Returns an issued food's points to the heap and despawns it; false for a food it did not
    // issue.
    virtual bool CancelFood(Food* food) = 0;
    virtual eng::Transform* HeapTransform() const = 0;
    eng::Signal<> ChangeHeapCountEvent;
};
