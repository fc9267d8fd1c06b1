/*
 * Serves a building's level from the manager's record, falling back on the local copy when there
 * is none. Start checks the authored level count against the record, then hooks up the reactions
 * to an upgrade.
 */
#include "game/world/stored_level_building.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/managers.hpp"
#include "game/world/holes_manager.hpp"

namespace {

HolesManager::BuildingUpgradeState* Record(StoredLevelBuilding::ConstructionType type) {
    return HolesManager::IsRegistered() ? Managers::holes()->FindUpgradeState(type) : nullptr;
}

}  // namespace

int StoredLevelBuilding::CurUpgrade() {
    // Each read refreshes the copy; without a record it keeps its last value, -1 until one is set.
    if (const auto* state = Record(type)) curUpgrade = state->curUpgrade;
    return curUpgrade;
}

void StoredLevelBuilding::SetCurUpgrade(int value) {
    curUpgrade = value;
    if (auto* state = Record(type)) state->curUpgrade = value;
}

void StoredLevelBuilding::Start() {
    // A level the record cannot hold would be built, paid for and then cut back at the next load.
    if (const auto* state = Record(type);
        state && static_cast<int>(conditionsForUpgrade.size()) > state->maxUpgrade + 1)
        eng::Log::Error("'" + gameObject()->GetName() + "' (" + HolesManager::KindName(type) +
                        ") has " + std::to_string(conditionsForUpgrade.size()) +
                        " levels, but its record keeps at most " +
                        std::to_string(state->maxUpgrade + 1) + ".");
    // The view must be connected before OnUpgrade to be refreshed first. The direct call below
    // shows the loaded level without running OnUpgrade.
    connections += upgradeEvent.Connect([this] { UpdateState(); });
    connections += upgradeEvent.Connect([this] { OnUpgrade(); });
    UpdateState();
}

void StoredLevelBuilding::OnDestroy() {
    connections.Clear();
}
