/*
 * Gives panels shared answers about camera distance, the player's location and combat, and UI
 * settings, with a usable fallback when the camera, player or a manager is absent.
 */
#include "game/panels/panel_world.hpp"

#include <limits>

#include "engine/render/camera.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/foundation/utils/camera_utils.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_manager.hpp"
#include "game/ui/ui_manager.hpp"

namespace PanelWorld {

float SqrDistanceFromCamera(eng::Vec3 position) {
    eng::render::Camera* cam = Tolmek::CameraUtils::MainCamera();
    // The largest float makes a missing camera read as farthest away.
    if (!cam) return std::numeric_limits<float>::max();
    return (position - cam->transform()->position()).SqrLength();
}

bool IsHouseLocation() {
    if (!ManagerSingleton<PlayerManager>::IsRegistered()) return false;
    PlayerManager* pm = ManagerSingleton<PlayerManager>::Instance();
    // Locations are tested as bits: with a mask of 6, value 2 matches and value 1 does not.
    return (static_cast<int>(pm->CurLocation()) & pm->houseMask) != 0;
}

bool IsPlayerInCombat() {
    if (!PlayerComponentCache::HasPlayer()) return false;
    auto* agressor = PlayerComponentCache::Get<PlayerAgressor>();
    return agressor && agressor->IsInCombat();
}

UIManager* Ui() {
    return ManagerSingleton<UIManager>::IsRegistered() ? ManagerSingleton<UIManager>::Instance()
                                                       : nullptr;
}

bool IsWorldIconInRange(eng::Vec3 position) {
    UIManager* ui = Ui();
    // Without a UI manager there is no limit, so every position counts as in range.
    return !ui || ui->IsWorldIconInRange(position);
}

float FightAlpha() {
    UIManager* ui = Ui();
    // Dimming needs both a UI manager and a fighting player; otherwise 1 leaves opacity unchanged.
    return ui && IsPlayerInCombat() ? ui->fightAlphaMultiplier : 1.0f;
}

}  // namespace PanelWorld
