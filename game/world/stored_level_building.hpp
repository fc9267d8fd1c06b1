#pragma once

#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/world/building_interfaces.hpp"

// An upgradable building whose level lives in the holes manager's record of `type`, read and
// written through a local copy (the copy alone serves a type without a record). At start the
// kind's view is wired to `UpgradeEvent` ahead of the kind's `OnUpgrade`, and the view is shown
// once; so after every upgrade the view is refreshed first, and `OnUpgrade` runs once per level
// built, never when a scene loads. More levels than the record can keep is logged at start as a
// content error naming the object.
class StoredLevelBuilding : public eng::Component, public IUpgradableBuilding {
  public:
    using ConstructionType = ::ConstructionType;

    // Authored.
    ConstructionType type{};
    std::vector<GameConditionList> conditionsForUpgrade;

    int CurUpgrade() override;
    void SetCurUpgrade(int value) override;
    const std::vector<GameConditionList>& ConditionsForUpgrade() const override {
        return conditionsForUpgrade;
    }
    eng::Signal<>& UpgradeEvent() override { return upgradeEvent; }
    // The kind's reaction to an upgrade.
    virtual void OnUpgrade() {}
    // Shows the objects of the current level.
    virtual void UpdateState() = 0;

    void Start() override;
    void OnDestroy() override;

  private:
    int curUpgrade = -1;
    eng::Signal<> upgradeEvent;
};
