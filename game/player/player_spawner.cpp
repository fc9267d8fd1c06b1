/*
 * Creates the player once, at a place chosen from how the scene was entered, and brings it back
 * after each death. CreatePlayer instantiates the template, initializes the brain, sets the
 * location and subscribes to the teleporter and the damage taker; OnPlayerDead then resets the
 * components and sends the player to the main home's exit. The static PlayerContext supplies the
 * transition, visited-hole and death state that decides the place.
 */
#include "game/player/player_spawner.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/transform.hpp"
#include "game/contracts/contract.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/player/skin_graphic_source.hpp"
#include "game/player/teleport.hpp"

void PlayerSpawner::Initialize(eng::Transform* parentContainer) {
    if (isInitialized_) return;
    // Set before the creation, so a failed one is not tried again by a second call.
    isInitialized_ = true;
    CreatePlayer(parentContainer);
}

eng::Transform* PlayerSpawner::GetSpawnTransform(LocationType& location) {
    // A scene transition comes first, then the home exit if the hole on insideLoc's side was
    // visited, and last the outside spawn. The result may be null, in which case CreatePlayer
    // falls back to the spawner's own transform.
    if (PlayerContext::TakeSceneTransition()) {
        location = transitionLoc;
        return transitionSpawn.Get();
    }
    const int loc = static_cast<int>(insideLoc);
    if (((loc & PlayerContext::ForestMask()) && PlayerContext::IsForestHoleVisited()) ||
        ((loc & PlayerContext::HouseMask()) && PlayerContext::IsHouseHoleVisited())) {
        location = MainHomeExitLocation();
        return MainHomeExitPoint();
    }
    location = outsideLoc;
    return outsideHouseSpawn.Get();
}

eng::Transform* PlayerSpawner::MainHomeExitPoint() const {
    const Teleport* exit = mainHomeExit.Get();
    return exit ? exit->teleportOut.Get() : nullptr;
}

PlayerSpawner::LocationType PlayerSpawner::MainHomeExitLocation() const {
    const Teleport* exit = mainHomeExit.Get();
    return exit ? exit->TeleportOutLocation() : LocationType::Forest;
}

PlayerTeleporter* PlayerSpawner::Teleporter() const {
    eng::GameObject* player = playerGO_.Get();
    return player ? player->GetComponent<PlayerTeleporter>() : nullptr;
}

void PlayerSpawner::CreatePlayer(eng::Transform* parentContainer) {
    const bool dead = PlayerContext::IsDead();
    LocationType location = outsideLoc;
    eng::Transform* point = GetSpawnTransform(location);
    // Death overrides the place chosen above: such a player starts at the home exit, where a
    // respawn would take it anyway.
    if (dead) {
        point = MainHomeExitPoint();
        location = MainHomeExitLocation();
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
    PlayerTeleporter* teleporter = Teleporter();
    if (teleporter) {
        // Connected before ChangeLoc, so the spawner already listens when the first location is
        // set.
        connections += teleporter->ChangeSceneEvent.Connect(
            [this](LocationType, LocationType) { OnSceneTransition(); });
        teleporter->ChangeLoc(location);
    } else {
        PlayerContext::SetLocation(location);
    }
    auto* damageTaker = player->GetComponent<DamageTaker>();
    if (!damageTaker) return;
    connections += damageTaker->Died.Connect([this](DamageTaker& d) { OnPlayerDead(d); });
    // A player that is dead on creation is respawned directly, without waiting for Died. The flag
    // tells OnPlayerDead to skip the teleport, because the player was already placed at the exit.
    if (damageTaker->IsDead()) {
        isDeadFromStart_ = true;
        OnPlayerDead(*damageTaker);
    }
}

void PlayerSpawner::TeleportToMainHomeExit() {
    eng::GameObject* player = playerGO_.Get();
    Teleport* exit = mainHomeExit.Get();
    if (!player || !exit || !exit->teleportOut) return;
    if (PlayerTeleporter* teleporter = Teleporter()) {
        teleporter->Teleporting(exit);
        return;
    }
    // Without a teleporter the move and the change of location are done by hand; SnapTo is
    // preferred where there is a PlayerMove.
    eng::Transform* out = exit->teleportOut.Get();
    if (auto* move = player->GetComponent<PlayerMove>())
        move->SnapTo(out->position(), out->rotation(), true);
    else
        player->transform()->SetPositionAndRotation(out->position(), out->rotation());
    PlayerContext::SetLocation(exit->TeleportOutLocation());
}

void PlayerSpawner::OnPlayerDead(DamageTaker&) {
    eng::GameObject* player = playerGO_.Get();
    if (!player) return;
    ISkinGraphicSource* skins = Contract<ISkinGraphicSource>::Get();
    if (skins) skins->BeginRespawn();
    // Every component that implements IRespawnable is reset before the teleport.
    // PlayerSoundController depends on this order: its restart flag is set before the jump, so the
    // distance is not heard as footsteps.
    for (auto& c : player->components())
        if (auto* r = dynamic_cast<IRespawnable*>(c.get())) r->OnRespawn();
    if (isDeadFromStart_) {
        isDeadFromStart_ = false;
    } else {
        TeleportToMainHomeExit();
        eng::Log::Info(kRespawnText);
    }
    // Closes what BeginRespawn opened, after the player has been reset and moved; the early return
    // above comes before both, so the calls stay paired.
    if (skins) skins->CompleteRespawn();
}

void PlayerSpawner::OnSceneTransition() {
    // Leaves the mark that GetSpawnTransform asks for through TakeSceneTransition when a player is
    // next created.
    PlayerContext::SetSceneTransition(true);
}
