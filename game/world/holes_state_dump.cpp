/*
 * Publishes the holes manager's storage, food, building levels and nest durability as one JSON
 * section of the state dump.
 */
#include "game/foundation/state_dump.hpp"
#include "game/world/holes_manager.hpp"

namespace {
constexpr const char* kSection = "holes";
}  // namespace

eng::Json HolesManager::StateDumpSection() const {
    eng::Json storage = eng::Json::array();
    for (const StorageRes& r : storageResources)
        storage.push_back(
            {{"type", KindName(r.type)}, {"curCount", r.curCount}, {"maxCount", r.maxCount}});
    eng::Json buildings = eng::Json::object();
    // Keyed by kind name, so this relies on one record per kind: a second would overwrite the
    // first.
    for (const BuildingUpgradeState& s : buildingsUpgradeState)
        buildings[KindName(s.type)] = {{"curUpgrade", s.curUpgrade}, {"maxUpgrade", s.maxUpgrade}};
    eng::Json nests = eng::Json::object();
    for (const RepairableState& s : repairableState)
        nests[KindName(s.type)] = s.curDurable;
    return {{"storage", std::move(storage)},
            {"food",
             {{"curFood", CurFood()},
              {"storagesFood", CurStoragesFood()},
              {"extraFoodPoints", extraFoodPoints},
              {"maxFood", MaxFood()}}},
            {"buildings", std::move(buildings)},
            {"nestDurability", std::move(nests)}};
}

// The callback captures `this`, so UnregisterStateDump must run before the manager goes away. Both
// calls pass the same section name and owner.
void HolesManager::RegisterStateDump() {
    StateDump::Register(
        kSection, [this] { return StateDumpSection(); }, this);
}

void HolesManager::UnregisterStateDump() {
    StateDump::Unregister(kSection, this);
}
