#include "game/player/player_manager.hpp"

#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"

PlayerManager::PlayerManager()
    : SaveableModule(Tolmek::SaveSystem::Modules::PlayerManagerSaveSchema()) {}

void PlayerManager::Init() {
    connections +=
        SceneTransitionCoordinator::PlayerSceneChange().Connect([this] { OnSceneChange(); });
}

void PlayerManager::OnSceneChange() {}

void PlayerManager::OnSaveLoaded(bool) {}
