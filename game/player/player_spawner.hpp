#pragma once

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/player/player_context.hpp"

class DamageTaker;
class PlayerTeleporter;
class Teleport;

// Makes the player object when the gameplay scene starts (called once by the scene starter),
// chooses where it stands: the transition spawn after a player scene change, the main home exit
// (the exit point of the hole's exit teleport) once this scene's hole was visited and always when
// the player starts dead, else the outside spawn; the player's teleporter sets the location to
// match, so the spawn raises the location events. After the player's death the skin dresser holds
// skin changes back while every respawnable component of the player is restored and the player is
// teleported through the main home exit (teleport and location events included).
class PlayerSpawner : public eng::Component {
  public:
    using LocationType = PlayerContext::LocationType;
    static constexpr const char* kMissingTemplateText =
        "PlayerSpawner: no player could be made from the player template.";
    static constexpr const char* kRespawnText =
        "PlayerSpawner: the player died and is back at the main home exit.";

    // Authored: the player template and the spawn points of the scene.
    eng::PrefabRef playerTemplate;
    eng::Ref<Teleport> mainHomeExit;
    eng::Ref<eng::Transform> transitionSpawn;
    LocationType transitionLoc = LocationType::Forest;
    eng::Ref<eng::Transform> outsideHouseSpawn;
    LocationType outsideLoc = LocationType::Forest;
    eng::Ref<eng::Transform> insideHouseSpawn;
    LocationType insideLoc = LocationType::ForestHole_Lobby;

    void Initialize(eng::Transform* parentContainer);
    bool IsInitialized() const { return isInitialized_; }
    eng::GameObject* PlayerGO() const { return playerGO_.Get(); }
    bool IsDeadFromStart() const { return isDeadFromStart_; }

    // The chosen spawn point; `location` receives the location that goes with it.
    eng::Transform* GetSpawnTransform(LocationType& location);
    void TeleportToMainHomeExit();
    void OnPlayerDead(DamageTaker& damageTaker);
    void OnSceneTransition();

  private:
    void CreatePlayer(eng::Transform* parentContainer);
    eng::Transform* MainHomeExitPoint() const;
    LocationType MainHomeExitLocation() const;
    PlayerTeleporter* Teleporter() const;

    eng::Ref<eng::GameObject> playerGO_;
    bool isInitialized_ = false;
    bool isDeadFromStart_ = false;
};
