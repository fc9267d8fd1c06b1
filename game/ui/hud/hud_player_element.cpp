/*
 * Takes elements through one sequence: initialise once, then clear, bind and refresh for the
 * current player and each later spawn.
 */
#include "game/ui/hud/hud_player_element.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_manager.hpp"

namespace {
constexpr const char* kNullRef = "Null ref: ";
}

void HudPlayerElement::OnInitializeUI() {
    if (uiInitialized_) return;
    uiInitialized_ = true;
    if (PlayerManager* pm = Managers::player())
        links += pm->PlayerSpawned.Connect([this](eng::GameObject*) { Rebind(); });
    // The element's own setup precedes the first binding, so Bind and Refresh can rely on it.
    OnUiInit();
    Rebind();
}

void HudPlayerElement::Rebind() {
    playerLinks.Clear();
    Bind(PlayerComponentCache::ResolveCurrentPlayer());
    Refresh();
}

void HudPlayerElement::LogNullRef(const char* what) {
    eng::Log::Error(std::string(kNullRef) + what);
}
