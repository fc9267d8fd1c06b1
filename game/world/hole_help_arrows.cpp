/*
 * Shows guide arrows on entry to the hole for a limited number of times and hides them on leaving.
 * Start finds the player's teleporter or waits for the spawn signal; from then on location changes
 * drive the object, even while it is inactive. The number of showings lives in the service
 * manager, not here.
 */
#include "game/world/hole_help_arrows.hpp"

#include "engine/scene/game_object.hpp"
#include "game/foundation/managers.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/save/manager/service_manager.hpp"

int HoleHelpArrows::curForestHoleArrowsCount() const {
    return ServiceManager::IsRegistered() ? Managers::service()->curForestHoleArrowsCount : 0;
}

void HoleHelpArrows::setCurForestHoleArrowsCount(int value) {
    if (ServiceManager::IsRegistered()) Managers::service()->curForestHoleArrowsCount = value;
}

int HoleHelpArrows::maxForestHoleArrowsCount() const {
    // Without a service manager the count stays 0 below a maximum of 1, so the arrows appear on
    // each entry.
    return ServiceManager::IsRegistered() ? Managers::service()->maxForestHoleArrowsCount : 1;
}

void HoleHelpArrows::Start() {
    gameObject()->SetActive(false);
    if (eng::GameObject* player = PlayerContext::PlayerObject()) {
        TakeTeleporter(player);
        return;
    }
    if (PlayerManager::IsRegistered())
        spawnConnection_ += Managers::player()->PlayerSpawned.Connect(
            [this](eng::GameObject* player) { TakeTeleporter(player); });
}

void HoleHelpArrows::OnDestroy() {
    // Both handlers capture this object, so they must be disconnected before it goes.
    spawnConnection_.Clear();
    connections.Clear();
}

void HoleHelpArrows::TakeTeleporter(eng::GameObject* player) {
    if (teleporter || !player) return;
    teleporter = player->GetComponent<PlayerTeleporter>();
    // Returns before the spawn connection is cleared, so a later spawn can still supply a
    // teleporter.
    if (!teleporter) return;
    spawnConnection_.Clear();
    connections += teleporter->ChangeLocationEvent.Connect(
        [this](LocationType prev, LocationType next) { OnChangeLocation(prev, next); });
}

void HoleHelpArrows::OnChangeLocation(LocationType prev, LocationType next) {
    eng::GameObject* arrows = gameObject();
    if (InHole(next) && !InHole(prev) && curForestHoleArrowsCount() < maxForestHoleArrowsCount()) {
        arrows->SetActive(true);
        setCurForestHoleArrowsCount(curForestHoleArrowsCount() + 1);
    }
    if (!InHole(next) && arrows->activeSelf()) arrows->SetActive(false);
}
