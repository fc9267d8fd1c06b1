#pragma once

#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"
#include "game/items/storage_access.hpp"
#include "game/world/building_interfaces.hpp"
#include "game/world/game_condition.hpp"

class StorageHeap;
namespace eng {
class GameObject;
}

// A hole's storage building: it shows exactly the model of its current upgrade level (none while
// not built) and hands each deposited item to the active heap of the item's kind. The level lives
// in the holes manager's record of `type`; the storage only caches it (and keeps its cache when
// the record is missing). It is upgraded at a construction site like any building, level i
// costing `conditionsForUpgrade[i]`. Raises `upgradeEvent` after its level rose, and shows the
// new level's model then.
class Storage : public eng::Component, public IStorage, public IUpgradableBuilding {
  public:
    // Authored.
    ConstructionType type = ConstructionType::Forest_Storage;
    std::vector<eng::Ref<eng::GameObject>> buildingGOs;
    std::vector<GameConditionList> conditionsForUpgrade;

    // IUpgradableBuilding.
    int CurUpgrade() override;
    void SetCurUpgrade(int level) override;
    const std::vector<GameConditionList>& ConditionsForUpgrade() const override {
        return conditionsForUpgrade;
    }
    eng::Signal<>& UpgradeEvent() override { return upgradeEvent; }
    const std::vector<StorageHeap*>& Heaps() const { return heaps_; }

    void Start() override;
    void OnDestroy() override;
    bool TryDeposit(Item* item) override;
    // Shows the current level's model and collects the heaps again.
    void RefreshLevel();
    // The level, the models shown and the position, for the state snapshot.
    eng::Json StateEntry() const;

    eng::Signal<> upgradeEvent;

  private:
    void CollectHeaps();

    int curUpgrade_ = -1;
    std::vector<StorageHeap*> heaps_;
};
