#pragma once

#include <vector>

#include "engine/core/signal.hpp"
#include "game/foundation/game_events.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/world/game_condition.hpp"

class HolesManager;

// A building raised level by level: -1 is not built, level i costs `ConditionsForUpgrade()[i]`,
// so its highest level is the list's size minus one. Its level lives in the holes manager.
class IUpgradableBuilding {
  public:
    virtual ~IUpgradableBuilding() = default;
    virtual int CurUpgrade() = 0;
    virtual void SetCurUpgrade(int value) = 0;
    virtual const std::vector<GameConditionList>& ConditionsForUpgrade() const = 0;
    // Raised after every upgrade.
    virtual eng::Signal<>& UpgradeEvent() = 0;
};

// A building that wears and is repaired to its maximum for one step's price per missing step.
class IRepairableBuilding {
  public:
    virtual ~IRepairableBuilding() = default;
    virtual float CurDurability() = 0;
    virtual void SetCurDurability(float value) = 0;
    virtual float MaxDurability() const = 0;
    virtual void SetMaxDurability(float value) = 0;
    virtual const GameConditionList& ConditionsForRepair() const = 0;
    // Raised after a repair.
    virtual eng::Signal<>& RepairEvent() = 0;
    // Raised by the building when its durability changed.
    virtual eng::Signal<>& DurabilityChangeEvent() = 0;
};

// Upgrading any upgradable building out of the holes' resources. Nothing is spent unless the
// whole list can be paid (conditions of one kind count together).
struct IUpgradableBuildingExstension {
    static bool IsCanUpgrade(const GameConditionList& conditions);
    // Pays `conditions`, raises the level by one and raises the building's `UpgradeEvent`.
    static bool TryUpgrade(IUpgradableBuilding& building, const GameConditionList& conditions);
};

// Repairing a building: one step's conditions times the steps the damage needs (a level
// condition is never multiplied); a building at its maximum, or with a maximum that is not
// positive, cannot be repaired.
struct IRepairableBuildingExtension {
    static GameConditionList GetTotalRepairConditions(IRepairableBuilding& building);
    static bool IsCanRepair(IRepairableBuilding& building, const GameConditionList& total);
    static bool IsCanRepair(IRepairableBuilding& building);
    // Pays, sets the durability to the maximum and raises the building's `RepairEvent`.
    static bool TryRepair(IRepairableBuilding& building);
    static bool IsBuildingBroken(IRepairableBuilding& building) {
        return building.CurDurability() < 1.0f;
    }
};

// The quest arguments of a building's upgrade or repair: which building.
class BuildingChangeQEA : public QuestEventArgs {
  public:
    explicit BuildingChangeQEA(ConstructionType buildingType) : type(buildingType) {}
    ConstructionType type;
};
