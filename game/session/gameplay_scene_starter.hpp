#pragma once

#include "engine/core/signal.hpp"
#include "engine/routine/task.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

class AISpawner;
class CorpseSpawner;
class ItemSpawner;
class PlayerSpawner;
class SpecialCheeseSpawner;
class SpecialItemSpawner;

// Starts a gameplay scene: once the session is ready (so every saved value has been applied) it
// creates the "Player" root as the scene's first top-level object, has the player spawner make
// the player under it and, the moment the player has announced itself, initialises the scene's
// other spawners in a fixed order: items, creatures, corpses, golden cheese, special items (none
// of them starts on its own). Raises StartupStarted when the start-up begins (even if the session
// never becomes ready) and StartupCompleted when everything is initialised. A scene without a
// player spawner logs a content error and stays without a player.
class GameplaySceneStarter : public eng::Component {
  public:
    static constexpr const char* kPlayerRootName = "Player";
    static constexpr const char* kNoPlayerSpawnerText =
        "GameplaySceneStarter: the scene has no active PlayerSpawner; no player is created.";

    static GameplaySceneStarter* Instance() { return instance_.Get(); }
    bool IsStartupRun() const { return isStartupRun_; }
    bool IsStartupCompleted() const { return isStartupCompleted_; }
    eng::Transform* PlayerRoot() const { return playerRoot_; }
    PlayerSpawner* GetPlayerSpawner() const { return playerSpawner_; }

    eng::Signal<GameplaySceneStarter*> StartupStarted;
    eng::Signal<GameplaySceneStarter*> StartupCompleted;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    eng::Task<void> RunStartup();
    eng::Task<void> InitializeSpawnersInOrder();
    void ResolveSpawners();
    void InitializeOtherSpawners();

    static inline eng::Ref<GameplaySceneStarter> instance_;
    PlayerSpawner* playerSpawner_ = nullptr;
    eng::Ref<ItemSpawner> itemSpawner_;
    eng::Ref<AISpawner> aiSpawner_;
    eng::Ref<CorpseSpawner> corpseSpawner_;
    eng::Ref<SpecialCheeseSpawner> specialCheeseSpawner_;
    eng::Ref<SpecialItemSpawner> specialItemSpawner_;
    eng::Transform* playerRoot_ = nullptr;
    bool isStartupRun_ = false;
    bool isStartupCompleted_ = false;
};
