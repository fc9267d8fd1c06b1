#pragma once

#include <functional>

#include "engine/routine/task.hpp"
#include "game/items/item.hpp"

class IItemHolder;

// An item that can be eaten. `Eating` is a routine advanced once per frame on game time: it
// shrinks the food while it scales on eating, runs the middle action once in the first frame
// whose progress reaches one half, and at the end runs the end action and despawns the food.
// It ends silently, running no action, when the food is stopped, despawned or taken by a holder
// other than the one that held it when eating began.
class Food : public Item {
  public:
    using Action = std::function<void()>;

    // Authored.
    float healthPerEat = 0;
    float satietyPerEat = 0;
    int m_storagePoints = 1;
    bool scaleOnEating = true;

    // State.
    bool IsFromStorage = false;
    bool isStopped = true;

    float HealthPerEat() const { return healthPerEat; }
    float SatietyPerEat() const { return satietyPerEat; }
    virtual bool ScaleOnEating() const { return scaleOnEating; }
    // The heap points the food is worth, with the holes' cheese and corn bonuses.
    int StoragePoints() const;
    void MarkAsTakenFromStorage() { IsFromStorage = true; }

    void Setup(DespawnCallback callback, bool dropped) override;
    virtual eng::Task<void> Eating(float eatTime, Action endAction, Action middleAction);
    virtual void StopEating();
    bool CanContinueEating(const IItemHolder* holder) const;

  protected:
    void PrepareSetup();
};

// The food left by a killed creature: eaten where it lies, never picked up, never shrinking.
class CorpseFood : public Food {
  public:
    int SourceAIType = 0;  // the creature kind that left it

    bool ScaleOnEating() const override { return false; }
    void Setup(DespawnCallback callback, bool dropped) override;
    void Setup(DespawnCallback callback, bool dropped, int sourceAIType);
};
