#include "game/player/player_spawner.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_teleporter.hpp"

void PlayerSpawner::Initialize(eng::Transform* parentContainer) {
    if (isInitialized_) return;
    isInitialized_ = true;
    CreatePlayer(parentContainer);
}

eng::Transform* PlayerSpawner::GetSpawnTransform(LocationType& location) {
    if (PlayerContext::TakeSceneTransition()) {
        location = transitionLoc;
        return transitionSpawn.Get();
    }
    const int loc = static_cast<int>(insideLoc);
    if (((loc & PlayerContext::ForestMask()) && PlayerContext::IsForestHoleVisited()) ||
        ((loc & PlayerContext::HouseMask()) && PlayerContext::IsHouseHoleVisited())) {
        location = mainHomeExitLocation;
        return mainHomeExit.Get();
    }
    location = outsideLoc;
    return outsideHouseSpawn.Get();
}

void PlayerSpawner::CreatePlayer(eng::Transform* parentContainer) {
    const bool dead = PlayerContext::IsDead();
    LocationType location = outsideLoc;
    eng::Transform* point = GetSpawnTransform(location);
    if (dead) {
        point = mainHomeExit.Get();
        location = mainHomeExitLocation;
    }
    const eng::Vec3 position = point ? point->position() : transform()->position();
    const eng::Quat rotation = point ? point->rotation() : transform()->rotation();
    eng::GameObject* player =
        playerTemplate ? playerTemplate->Instantiate(position, rotation, parentContainer) : nullptr;
    if (!player) {
        eng::Log::Error(kMissingTemplateText);
        return;
    }
    playerGO_ = player;
    PlayerComponentCache::Initialize(player);
    if (auto* brain = player->GetComponent<PlayerBrain>()) brain->InitializeComponents();
    if (auto* move = player->GetComponent<PlayerMove>()) move->SnapTo(position, rotation, true);
    PlayerContext::SetLocation(location);
    if (auto* teleporter = player->GetComponent<PlayerTeleporter>())
        connections += teleporter->ChangeSceneEvent.Connect(
            [this](LocationType, LocationType) { OnSceneTransition(); });
    auto* damageTaker = player->GetComponent<DamageTaker>();
    if (!damageTaker) return;
    connections += damageTaker->Died.Connect([this](DamageTaker& d) { OnPlayerDead(d); });
    if (damageTaker->IsDead()) {
        isDeadFromStart_ = true;
        OnPlayerDead(*damageTaker);
    }
}

void PlayerSpawner::TeleportToMainHomeExit() {
    eng::GameObject* player = playerGO_.Get();
    eng::Transform* exit = mainHomeExit.Get();
    if (!player || !exit) return;
    if (auto* move = player->GetComponent<PlayerMove>())
        move->SnapTo(exit->position(), exit->rotation(), true);
    else
        player->transform()->SetPositionAndRotation(exit->position(), exit->rotation());
    PlayerContext::SetLocation(mainHomeExitLocation);
}

void PlayerSpawner::OnPlayerDead(DamageTaker&) {
    eng::GameObject* player = playerGO_.Get();
    if (!player) return;
    for (auto& c : player->components())
        if (auto* r = dynamic_cast<IRespawnable*>(c.get())) r->OnRespawn();
    if (isDeadFromStart_) {
        isDeadFromStart_ = false;
        return;
    }
    TeleportToMainHomeExit();
    eng::Log::Info(kRespawnText);
}

void PlayerSpawner::OnSceneTransition() {
    PlayerContext::SetSceneTransition(true);
}
