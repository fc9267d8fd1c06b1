/*
 * Puts a repairable building behind a component that can refuse on its behalf. Start checks the
 * setup and records a fault in contentError_, after which both repair calls return false.
 */
#include "game/world/repair_site.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/world/holes_manager.hpp"

IRepairableBuilding* RepairSite::RepairableBuilding() {
    // A null result is not final: the cast is tried again on each call until a building is found,
    // and from then on the stored pointer is reused.
    if (!resolved_ || !repairableBuilding_) {
        resolved_ = true;
        // Gives null both for an empty repairBeh and for a component that does not implement the
        // interface.
        repairableBuilding_ = dynamic_cast<IRepairableBuilding*>(repairBeh.Get());
    }
    return repairableBuilding_;
}

void RepairSite::Start() {
    const std::string owner =
        "RepairSite '" + gameObject()->GetName() + "' (" + HolesManager::KindName(type) + ")";
    IRepairableBuilding* building = RepairableBuilding();
    if (!building) {
        eng::Log::Error(owner + ": repairBeh is no repairable building; the site is idle.");
        contentError_ = true;
    } else if (building->ConditionsForRepair().conditions.empty()) {
        eng::Log::Error(owner + ": the building has no repair conditions; the site is idle.");
        contentError_ = true;
    }
}

bool RepairSite::IsCanRepair() {
    IRepairableBuilding* building = RepairableBuilding();
    return building && !contentError_ && IRepairableBuildingExtension::IsCanRepair(*building);
}

bool RepairSite::TryRepair() {
    IRepairableBuilding* building = RepairableBuilding();
    return building && !contentError_ && IRepairableBuildingExtension::TryRepair(*building);
}
