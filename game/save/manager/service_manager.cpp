/*
 * Adds the frame's unscaled time to the saved total when a chain of checks in Update passes; the
 * pause and focus callbacks only set the flags it reads.
 */
#include "game/save/manager/service_manager.hpp"

#include "engine/scene/application.hpp"
#include "engine/time/time.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/manager/game_window_state.hpp"
#include "game/save/manager/save_manager.hpp"

ServiceManager::ServiceManager()
    : SaveableModule(Tolmek::SaveSystem::Modules::ServiceManagerSaveSchema()) {}

void ServiceManager::Update() {
    if (hasApplicationResumed) {
        // Regaining focus and ending a pause set the same flag, so both together still skip one
        // Update.
        hasApplicationResumed = false;
        return;
    }
    const SaveManager* save =
        ManagerSingleton<SaveManager>::IsRegistered() ? Managers::save() : nullptr;
    if (!save || !save->IsReady()) return;
    if (!GameWindowState::IsGameWindowOpen()) return;
    if (eng::Time::timeScale() <= 0 || isApplicationPaused || !eng::Application::isFocused())
        return;
    // Unscaled, so a second played at time scale 0.5 still counts as a full second.
    totalPlayTimeSeconds += eng::Time::unscaledDeltaTime();
}

void ServiceManager::OnApplicationPause(bool paused) {
    isApplicationPaused = paused;
    if (!paused) hasApplicationResumed = true;
}

void ServiceManager::OnApplicationFocus(bool focused) {
    if (focused) hasApplicationResumed = true;
}
