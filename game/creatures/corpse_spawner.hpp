#pragma once

#include <memory>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/reference_field.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/foundation/singleton.hpp"

class AIBrain;
class Corpse;
class CorpseFood;
class CorpseSource;
class Item;

// Leaves a corpse where a creature's death completed: a pooled object showing the creature's
// final pose, baked while `AIBrain::Died` runs. An edible source leaves corpse food that the
// player and the family eat where it lies; it returns to the pool when eaten or removed by the
// item system. A plain corpse returns to the pool at the first check (every 2 s) that finds the
// player at least the items' unspawn radius away. Template faults are logged and leave nothing.
class CorpseSpawner : public Singleton<CorpseSpawner> {
  public:
    static constexpr float corpseDistanceCheckInterval = 2.0f;

    // Authored.
    eng::PrefabRef plainCorpsePrefab;
    eng::PrefabRef edibleCorpsePrefab;
    eng::Ref<eng::GameObject> objectPool;

    // Once per scene, by the scene starter: from then on every completed creature death leaves
    // its corpse.
    void Initialize();
    bool IsInitialized() const { return isInitialized; }
    static float MaxCorpseDistanceFromPlayer();

    void Spawn(CorpseSource& source);
    const std::vector<CorpseFood*>& SpawnedEdibleCorpses() const { return spawnedEdibleCorpses; }
    const std::vector<CorpseFood*>& AvailableEdibleCorpses() const {
        return availableEdibleCorpses;
    }
    const std::vector<Corpse*>& SpawnedPlainCorpses() const { return spawnedPlainCorpses; }
    const std::vector<Corpse*>& AvailablePlainCorpses() const { return availablePlainCorpses; }

    void Update() override;

  protected:
    void OnSingletonInitialize() override;
    void OnSingletonDestroy() override;

  private:
    eng::GameObject* Pool();
    eng::GameObject* MakeCorpse(const eng::PrefabRef& prefab);
    bool TryGetCorpse(bool edible, Corpse*& corpse, CorpseFood*& food);
    bool TryGetEdible(Corpse*& corpse, CorpseFood*& food);
    bool TryGetPlain(Corpse*& corpse);
    void OnEdibleCorpseDespawned(Item* item);
    void CheckPlainCorpses();
    void ReturnPlain(Corpse* corpse);
    eng::Json DumpState() const;

    std::vector<CorpseFood*> availableEdibleCorpses;
    std::vector<CorpseFood*> spawnedEdibleCorpses;
    std::vector<Corpse*> availablePlainCorpses;
    std::vector<Corpse*> spawnedPlainCorpses;
    bool isInitialized = false;
    float corpseDistanceCheckCooldown = 0.0f;
    eng::Connection diedConnection_;
};
