#include "game/world/stored_level_building.hpp"

#include "game/foundation/managers.hpp"
#include "game/world/holes_manager.hpp"

namespace {

HolesManager::BuildingUpgradeState* Record(StoredLevelBuilding::ConstructionType type) {
    return HolesManager::IsRegistered() ? Managers::holes()->FindUpgradeState(type) : nullptr;
}

}  // namespace

int StoredLevelBuilding::CurUpgrade() {
    if (const auto* state = Record(type)) curUpgrade = state->curUpgrade;
    return curUpgrade;
}

void StoredLevelBuilding::SetCurUpgrade(int value) {
    curUpgrade = value;
    if (auto* state = Record(type)) state->curUpgrade = value;
}

void StoredLevelBuilding::Start() {
    connections += upgradeEvent.Connect([this] { UpdateState(); });
    connections += upgradeEvent.Connect([this] { OnUpgrade(); });
    UpdateState();
}

void StoredLevelBuilding::OnDestroy() {
    connections.Clear();
}
