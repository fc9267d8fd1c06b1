#include "game/session/gameplay_scene_starter.hpp"

#include "engine/core/log.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "game/foundation/session_hooks.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_spawner.hpp"
#include "game/world/item_spawner.hpp"
#include "game/world/special_cheese_spawner.hpp"
#include "game/world/special_item_spawner.hpp"

void GameplaySceneStarter::Awake() {
    instance_ = this;
}

void GameplaySceneStarter::OnDestroy() {
    if (instance_.Get() == this) instance_.Reset();
}

void GameplaySceneStarter::Start() {
    StartRoutine(RunStartup());
}

eng::Task<void> GameplaySceneStarter::RunStartup() {
    if (isStartupRun_) co_return;
    isStartupRun_ = true;
    StartupStarted.Emit(this);
    co_await eng::WaitUntil{[] {
        ISessionCoordinator* session = ISessionCoordinator::Current();
        return session && session->IsSessionReady();
    }};
    co_await InitializeSpawnersInOrder();
}

void GameplaySceneStarter::ResolveSpawners() {
    playerSpawner_ = eng::FindObjectOfType<PlayerSpawner>();
}

eng::Task<void> GameplaySceneStarter::InitializeSpawnersInOrder() {
    ResolveSpawners();
    eng::GameObject* root = eng::GameObject::Create(kPlayerRootName);
    if (eng::Scene* own = gameObject()->scene(); own && root->scene() != own)
        eng::SceneManager::MoveGameObjectToScene(root, own);
    root->transform()->SetAsFirstSibling();
    playerRoot_ = root->transform();
    if (!playerSpawner_) {
        eng::Log::Error(kNoPlayerSpawnerText);
        co_return;
    }
    playerSpawner_->Initialize(playerRoot_);
    co_await eng::WaitUntil{[] { return PlayerContext::PlayerObject() != nullptr; }};
    // The family, item, creature, corpse, spouse and special-item spawners join here, in that
    // order, once the scene holds them.
    if (auto* items = eng::FindObjectOfType<ItemSpawner>())
        items->Initialize(PlayerContext::PlayerObject());
    if (auto* cheese = eng::FindObjectOfType<SpecialCheeseSpawner>()) cheese->Initialize();
    if (auto* special = eng::FindObjectOfType<SpecialItemSpawner>())
        special->Initialize(PlayerContext::PlayerObject());
    isStartupCompleted_ = true;
    StartupCompleted.Emit(this);
}
