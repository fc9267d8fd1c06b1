#pragma once

#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/world/building_interfaces.hpp"

namespace eng {
class Collider;
}

// A bedroom nest: a view and an adapter over its level and durability in the holes manager. A
// sleep in a hole room (`HoleMask`) costs a built nest the holes manager's durability per sleep,
// never below 0; a nest below 1 durability hides its model and a repair shows it again. Only the
// model of the current level is shown (none while not built). A stored level entry may be
// missing (the local level is used); a missing durability entry is logged naming the object and
// reads as the local copy, which starts at the maximum. A maximum that is not positive is logged
// and read as 0, so the nest can be neither worn below 0 nor repaired. Emits
// `DurabilityChangeEvent` after every wear and repair.
class Nest : public eng::Component, public IUpgradableBuilding, public IRepairableBuilding {
  public:
    using ConstructionType = ::ConstructionType;
    using LocationType = ::LocationType;

    // Authored.
    ConstructionType type = ConstructionType::Forest_Bedroom_Nest;
    std::vector<GameConditionList> conditionsForUpgrade;
    float maxDurability = 100.0f;
    GameConditionList conditionsForRepair;
    std::vector<eng::Ref<eng::GameObject>> buildingGOs;
    eng::Ref<eng::Collider> myCol;
    int HoleMask = 238;

    // IUpgradableBuilding.
    int CurUpgrade() override;
    void SetCurUpgrade(int value) override;
    const std::vector<GameConditionList>& ConditionsForUpgrade() const override {
        return conditionsForUpgrade;
    }
    eng::Signal<>& UpgradeEvent() override { return upgradeEvent; }
    // IRepairableBuilding.
    float CurDurability() override;
    void SetCurDurability(float value) override;
    float MaxDurability() const override { return maxDurability; }
    void SetMaxDurability(float value) override { maxDurability = value; }
    const GameConditionList& ConditionsForRepair() const override { return conditionsForRepair; }
    eng::Signal<>& RepairEvent() override { return repairEvent; }
    eng::Signal<>& DurabilityChangeEvent() override { return durabilityChangeEvent; }

    LocationType PlayerLocation() const;
    bool IsPlayerInHole() const;

    void Init() {}
    void Start() override;
    void OnDestroy() override;

    void OnPlayerSleep();
    void OnChangeDurability();
    void UpdateUpgradeState();

  private:
    std::string OwnerText() const;
    void OnPlayerSpawned();

    int curUpgrade = -1;
    float curDurability = 100.0f;
    eng::Signal<> upgradeEvent;
    eng::Signal<> repairEvent;
    eng::Signal<> durabilityChangeEvent;
    eng::ConnectionList spawnConnection_;
    eng::ConnectionList viewConnections_;
    bool missingDurabilityLogged_ = false;
};
