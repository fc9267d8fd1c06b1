#include "game/player/player_manager.hpp"

#include "game/session/core/scene_transition_coordinator.hpp"
#include "game/session/save/modules/module_save_schemas.hpp"

PlayerManager::PlayerManager()
    : SaveableModule(Tolmek::SaveSystem::Modules::PlayerManagerSaveSchema()) {}

void PlayerManager::Init() {
    connections +=
        SceneTransitionCoordinator::PlayerSceneChange().Connect([this] { OnSceneChange(); });
}

void PlayerManager::OnSceneChange() {}

void PlayerManager::OnSaveLoaded(bool) {}
