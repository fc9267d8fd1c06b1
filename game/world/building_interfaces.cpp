/*
 * Checks and carries out paid upgrades and repairs for any building behind the two interfaces.
 * Prices are paid through the holes manager, so while none is registered nothing can be upgraded
 * or repaired. A successful call runs in a fixed order: payment, then the building's new state,
 * then its event.
 */
#include "game/world/building_interfaces.hpp"

#include "game/foundation/managers.hpp"
#include "game/world/holes_events.hpp"
#include "game/world/holes_manager.hpp"

namespace {

HolesManager* Holes() {
    return HolesManager::IsRegistered() ? Managers::holes() : nullptr;
}

}  // namespace

bool IUpgradableBuildingExstension::IsCanUpgrade(const GameConditionList& conditions) {
    const HolesManager* holes = Holes();
    return holes && GameConditionPayment::CanPay(conditions, holes->gameConditionChecker);
}

bool IUpgradableBuildingExstension::TryUpgrade(IUpgradableBuilding& building,
                                               const GameConditionList& conditions) {
    HolesManager* holes = Holes();
    if (!holes ||
        !GameConditionPayment::TryPay(conditions, *holes, ResourceSpentReason::BuildUpgrade))
        return false;
    // The level is set before the event, so listeners already read the new one; a failed payment
    // never gets here.
    building.SetCurUpgrade(building.CurUpgrade() + 1);
    building.UpgradeEvent().Emit();
    return true;
}

GameConditionList IRepairableBuildingExtension::GetTotalRepairConditions(
    IRepairableBuilding& building) {
    const HolesManager* holes = Holes();
    // The fallback step only shapes the price returned without a manager, since IsCanRepair
    // refuses in that case.
    const float step = holes ? holes->DurabilityRepairStep() : 0.25f;
    const int steps =
        HolesManager::RepairSteps(building.CurDurability(), building.MaxDurability(), step);
    return HolesManager::TotalRepairConditions(building.ConditionsForRepair(), steps);
}

bool IRepairableBuildingExtension::IsCanRepair(IRepairableBuilding& building,
                                               const GameConditionList& total) {
    // Written as a negated comparison so that a NaN maximum is refused too.
    if (!(building.MaxDurability() > 0.0f)) return false;
    if (building.CurDurability() >= building.MaxDurability()) return false;
    const HolesManager* holes = Holes();
    return holes && GameConditionPayment::CanPay(total, holes->gameConditionChecker);
}

bool IRepairableBuildingExtension::IsCanRepair(IRepairableBuilding& building) {
    return IsCanRepair(building, GetTotalRepairConditions(building));
}

bool IRepairableBuildingExtension::TryRepair(IRepairableBuilding& building) {
    // Computed once, so the check and the payment use the same price.
    const GameConditionList total = GetTotalRepairConditions(building);
    if (!IsCanRepair(building, total)) return false;
    // Needs no null check: IsCanRepair has just returned true, which requires a manager.
    HolesManager* holes = Holes();
    if (!GameConditionPayment::TryPay(total, *holes, ResourceSpentReason::Repair)) return false;
    building.SetCurDurability(building.MaxDurability());
    building.RepairEvent().Emit();
    return true;
}
