/*
 * Keeps a nest's model and its local copies in step with the level and durability records in the
 * holes manager. Start seeds the local durability, listens for sleep and waits for the player;
 * each spawn then reconnects the upgrade and repair signals and refreshes the models. Getters copy
 * the stored value into the local field before returning it and setters write both, so the local
 * copy decides only when there is no record. A setter changes no model by itself; the events and
 * sleep do that.
 */
#include "game/world/nest.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/managers.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/world/holes_manager.hpp"

namespace {

HolesManager* Holes() {
    return HolesManager::IsRegistered() ? Managers::holes() : nullptr;
}

}  // namespace

std::string Nest::OwnerText() const {
    return "Nest '" + gameObject()->GetName() + "' (" + HolesManager::KindName(type) + ")";
}

void Nest::Start() {
    // NaN fails every comparison, so the finite check is what catches it.
    if (maxDurability < 0.0f || !std::isfinite(maxDurability)) {
        eng::Log::Error(OwnerText() + ": maxDurability " + std::to_string(maxDurability) +
                        " is not a durability; 0 is used.");
        maxDurability = 0.0f;
    }
    curDurability = maxDurability;
    connections += PlayerSleeper::Slept().Connect(
        [this](PlayerSleeper&, const PlayerSleeper::SleepArgs&) { OnPlayerSleep(); });
    if (!PlayerManager::IsRegistered()) {
        OnPlayerSpawned();  // no player manager to wait for: show the stored state now
        return;
    }
    PlayerManager* pm = Managers::player();
    // The player may have spawned before this runs, and that signal will not come again, so the
    // view is set up at once. The connection below still serves later spawns.
    if (pm->playerGO.Get()) OnPlayerSpawned();
    spawnConnection_ += pm->PlayerSpawned.Connect([this](eng::GameObject*) { OnPlayerSpawned(); });
}

int Nest::CurUpgrade() {
    if (HolesManager* holes = Holes())
        if (const auto* state = holes->FindUpgradeState(type)) curUpgrade = state->curUpgrade;
    return curUpgrade;
}

void Nest::SetCurUpgrade(int value) {
    curUpgrade = value;
    if (HolesManager* holes = Holes())
        if (auto* state = holes->FindUpgradeState(type)) state->curUpgrade = value;
}

float Nest::CurDurability() {
    HolesManager* holes = Holes();
    const auto* durable = holes ? holes->FindRepairableState(type) : nullptr;
    if (durable) {
        curDurability = durable->curDurable;
    } else if (!missingDurabilityLogged_) {
        // The getter runs on every refresh, so the flag limits the message to one per nest.
        missingDurabilityLogged_ = true;
        eng::Log::Error(OwnerText() + ": the holes manager has no durability record for it.");
    }
    return curDurability;
}

void Nest::SetCurDurability(float value) {
    curDurability = value;
    if (HolesManager* holes = Holes())
        if (auto* durable = holes->FindRepairableState(type)) durable->curDurable = value;
}

Nest::LocationType Nest::PlayerLocation() const {
    return PlayerManager::IsRegistered() ? Managers::player()->CurLocation() : LocationType::Forest;
}

bool Nest::IsPlayerInHole() const {
    // The mask is tested bit by bit: 238 is 128+64+32+8+4+2, so a location value of 4 counts as a
    // hole and 1 or 16 does not.
    return (static_cast<int>(PlayerLocation()) & HoleMask) != 0;
}

void Nest::OnDestroy() {
    connections.Clear();
    spawnConnection_.Clear();
    viewConnections_.Clear();
}

void Nest::OnPlayerSpawned() {
    // Runs again on each spawn; without the clear, one repair would call its handler several
    // times. The spawn connection sits in its own list so that this clear does not drop it.
    viewConnections_.Clear();
    viewConnections_ += upgradeEvent.Connect([this] { UpdateUpgradeState(); });
    viewConnections_ += repairEvent.Connect([this] { OnChangeDurability(); });
    UpdateUpgradeState();
}

void Nest::OnPlayerSleep() {
    // A level below 0 means not built, so there is nothing to wear.
    if (!IsPlayerInHole() || CurUpgrade() < 0) return;
    HolesManager* holes = Holes();
    if (!holes || !holes->FindRepairableState(type)) {
        CurDurability();  // logs the missing record once
        return;
    }
    curDurability = holes->WearNestBySleep(type, maxDurability);
    OnChangeDurability();
}

void Nest::OnChangeDurability() {
    const int level = CurUpgrade();
    // A level outside the list touches no model, but the event below still goes out.
    if (level >= 0 && level < static_cast<int>(buildingGOs.size()))
        if (eng::GameObject* model = buildingGOs[static_cast<size_t>(level)].Get()) {
            const bool shown = CurDurability() >= 1.0f;
            if (model->activeSelf() != shown) model->SetActive(shown);
        }
    durabilityChangeEvent.Emit();
}

void Nest::UpdateUpgradeState() {
    const int level = CurUpgrade();
    const float durability = CurDurability();
    // Level -1 matches no index, so every model that is on gets switched off.
    for (size_t i = 0; i < buildingGOs.size(); ++i) {
        eng::GameObject* model = buildingGOs[i].Get();
        if (!model) continue;
        if (static_cast<int>(i) == level) {
            if (!model->activeSelf() && durability > 0.0f) model->SetActive(true);
        } else if (model->activeSelf()) {
            model->SetActive(false);
        }
    }
}
