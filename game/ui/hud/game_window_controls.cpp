/*
 * Decides whether the help arrow shows by combining which buttons are enabled with how often the
 * player has used them. Teleports, scene changes and finished upgrades raise counters held in the
 * service manager, and each of these events evaluates the arrow again, as do a change of the
 * slot's buttons and a tap on sleep. Initialisation brings the saved counters into range before
 * the first binding starts to raise them. The debug panels do not depend on the player and follow
 * the cheat state.
 */
#include "game/ui/hud/game_window_controls.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/services/debug_manager.hpp"
#include "game/services/remote_settings_loader.hpp"
#include "game/ui/hud/action_buttons.hpp"
#include "game/world/player_hole_builder.hpp"

namespace {
// An unset reference counts as not shown, so a missing button never calls for the arrow.
template <class B>
bool Shown(const eng::Ref<B>& b) {
    return b && b->IsEnabled();
}
}  // namespace

void GameWindowControls::OnUiInit() {
    if (mainButtonsController)
        links += mainButtonsController->ButtonsStateChanged.Connect(
            [this](XORButtonsController&) { UpdateHelpArrow(); });
    if (sleepButton)
        links += sleepButton->Clicked.Connect([this] {
            // The flag is set before the arrow is updated, because IsHelpArrowShown reads it.
            if (ServiceManager* s = Managers::service()) s->hasSleepButtonBeenPressed = true;
            UpdateHelpArrow();
        });
    // This signal and the next one merely trigger a fresh read of the cheat state, so the order in
    // which they arrive does not matter.
    links +=
        DebugManager::DebugModeChanged().Connect([this](DebugManager&) { UpdateDebugPanels(); });
    links += RemoteSettingsLoader::Loaded().Connect(
        [this](RemoteSettingsLoader*, const RemoteSettingsLoader::LoadedArgs&) {
            UpdateDebugPanels();
        });
    if (ServiceManager* s = Managers::service()) {
        Sanitize(s->curHomeTransitionsCount, "curHomeTransitionsCount");
        Sanitize(s->curSceneTransitionsCount, "curSceneTransitionsCount");
        Sanitize(s->curBuildCount, "curBuildCount");
    }
    UpdateDebugPanels();
}

void GameWindowControls::Sanitize(int32_t& counter, const char* name) {
    if (counter >= 0 && counter <= kCountLimit) return;
    // For example, -5 becomes 0 and 2000000 becomes 1000000. The message is built before `counter`
    // is overwritten, so it reports the number that was saved.
    const int32_t read = counter < 0 ? 0 : kCountLimit;
    eng::Log::Error(std::string(kBadCounter) + name + " " + std::to_string(counter) +
                    " is out of 0.." + std::to_string(kCountLimit) + "; it is read as " +
                    std::to_string(read));
    counter = read;
}

void GameWindowControls::Count(int32_t& counter) {
    // At the limit the counter stays put, which also rules out integer overflow, but the arrow is
    // still evaluated.
    if (counter < kCountLimit) ++counter;
    UpdateHelpArrow();
}

void GameWindowControls::Bind(eng::GameObject* player) {
    ServiceManager* s = Managers::service();
    auto* tp = player ? player->GetComponent<PlayerTeleporter>() : nullptr;
    auto* builder = player ? player->GetComponent<PlayerHoleBuilder>() : nullptr;
    // Having no player is a normal state and logs nothing. If one component is missing, the other
    // is still connected below.
    if (player && (!tp || !builder)) LogNullRef("GameWindow");
    if (!s) return;
    if (tp) {
        // The handlers keep the raw pointer `s`, so the service manager must live until these
        // links are cleared.
        playerLinks += tp->InputTeleportCompleted.Connect(
            [this, s](PlayerTeleporter&) { Count(s->curHomeTransitionsCount); });
        playerLinks += tp->ChangeSceneEvent.Connect(
            [this, s](LocationType, LocationType) { Count(s->curSceneTransitionsCount); });
    }
    if (builder)
        playerLinks += builder->UpgradeEvent.Connect(
            [this, s](ConstructionSite*) { Count(s->curBuildCount); });
}

bool GameWindowControls::IsHelpArrowShown() const {
    const ServiceManager* s = Managers::service();
    if (!s) return false;
    // The home button calls for the arrow at counts 0 and 1 and stops at 2, while scene change and
    // building stop after one use. The wife button has no counter, so it calls for the arrow
    // whenever it is enabled.
    return (Shown(homeButton) && s->curHomeTransitionsCount < 2) ||
           (Shown(locationChangeButton) && s->curSceneTransitionsCount < 1) ||
           Shown(getWifeButton) || (Shown(sleepButton) && !s->hasSleepButtonBeenPressed) ||
           (Shown(buildButton) && s->curBuildCount < 1);
}

void GameWindowControls::UpdateHelpArrow() {
    if (!mainButtonHelpArrow) return;
    const bool shown = IsHelpArrowShown();
    if (mainButtonHelpArrow->activeSelf() != shown) mainButtonHelpArrow->SetActive(shown);
}

void GameWindowControls::UpdateDebugPanels() {
    DebugManager* d = Managers::debug();
    const bool on = d && d->AreCheatsActive();
    if (fpsPanel && fpsPanel->activeSelf() != on) fpsPanel->SetActive(on);
    if (totalPlayTimePanel && totalPlayTimePanel->activeSelf() != on)
        totalPlayTimePanel->SetActive(on);
}
