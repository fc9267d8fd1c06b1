#include "game/player/player_manager.hpp"

#include "game/session/core/scene_transition_coordinator.hpp"

void PlayerManager::Init() {
    connections +=
        SceneTransitionCoordinator::PlayerSceneChange().Connect([this] { OnSceneChange(); });
}

void PlayerManager::OnSceneChange() {}
