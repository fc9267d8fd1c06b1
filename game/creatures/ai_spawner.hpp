#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/reference_field.hpp"
#include "game/creatures/creature_types.hpp"
#include "game/creatures/enemy_level_data.hpp"
#include "game/foundation/singleton.hpp"
#include "game/foundation/timer.hpp"

class AISpawnInfo;
class SpawnInfo;
class EnemyArchetype;
class EnemyScheme;
class Habitat;
class HabitatZone;
namespace eng {
class GameObject;
}

// Keeps the creature population around the player: the balance row chosen by the player's
// level says which kinds, in what proportion and how many. It fills the population one creature
// a frame at the start, refills at once below the minimum share and otherwise adds one creature
// per cooldown, always the least represented kind in the habitat that has waited longest.
// Creature objects are pooled per kind and reused after death. It spawns nothing until the scene
// starter initialises it with the player. Registers the "creatures" section of the state
// snapshot.
class AISpawner : public Singleton<AISpawner> {
  public:
    // The largest population a balance row may author; a larger cap is refused at load.
    static constexpr int kMaxAiCount = 200;
    struct AIAllocation {
        AIType aiType = AIType::None;
        float priority = 1.0f;
    };
    struct AIBalance {
        int minPlayerLevel = 1;
        int maxPlayerLevel = 1;
        int maxAiCount = 0;
        std::vector<AIAllocation> aiAllocations;
    };

    // The spawner of the loaded gameplay scene, or null (never searches).
    static AISpawner* Active() { return active_; }

    // Once per scene, by the scene starter: from then on the population follows this player.
    void Initialize(eng::GameObject* player);
    bool IsInitialized() const { return isInitialized; }
    bool HasPositiveAllocation(AIType kind) const;
    float PerceptionStrength() const { return _perceptionStrength; }
    float RetreatDistanceMultiplier() const { return _retreatDistanceMultiplier; }
    float SimulationRange() const { return _simulationRange; }
    float MinAiCountPerc() const { return _minAiCountPerc; }
    float SpawnCooldown() const { return _spawnCooldown; }
    const AIBalance* CurBalance() const { return curBalance; }
    int BusyCount() const { return static_cast<int>(busySpawnInfos.size()); }
    int BusyCount(AIType kind) const;
    int FreeCount() const { return static_cast<int>(freeSpawnInfos.size()); }
    bool IsWarmupCompleted() const { return isWarmupCompleted; }
    const std::vector<Habitat*>& Habitats() const { return habitats; }

    void OnUnspawn(SpawnInfo& info);
    void OnPlayerXpGained();
    void OnPlayerLeveledUp(int newLevel);
    void OnEnemyHealthMultiplierChanged();
    bool TrySpawn();

    void Update() override;

    // Authored.
    std::vector<AIBalance> aiBalances;
    EnemyEnvironment spawnEnvironment = EnemyEnvironment::House;
    float _perceptionStrength = 1.0f;
    float _retreatDistanceMultiplier = 1.0f;
    float _simulationRange = 50.0f;
    float _minAiCountPerc = 40.0f;
    float _spawnCooldown = 80.0f;
    eng::Ref<eng::GameObject> habitatsParent;
    eng::Ref<eng::GameObject> objectPool;

  protected:
    void OnSingletonInitialize() override;
    void OnSingletonDestroy() override;

  private:
    bool TrySpawnKind(AIType kind);
    bool Spawn(Habitat* habitat, HabitatZone* zone, AIType kind, EnemyArchetype* archetype,
               EnemyScheme* scheme, int agentTypeId, eng::Vec3 position);
    AISpawnInfo* FetchSpawnInfo(AIType kind, EnemyArchetype* archetype);
    bool IsHabitatAvailable(Habitat* habitat, AIType kind);
    HabitatZone* FarthestZone(Habitat* habitat) const;
    void CollectHabitats();
    eng::Json DumpState() const;

    static inline AISpawner* active_ = nullptr;
    const AIBalance* curBalance = nullptr;
    std::vector<Habitat*> habitats;
    eng::Ref<eng::GameObject> playerGO;
    Tolmek::Timer spawnTimer{80.0f};
    std::map<AISpawnInfo*, AIType> freeSpawnInfos, busySpawnInfos;
    std::vector<AISpawnInfo*> spawnOrder_;
    bool isInitialized = false;
    bool isWarmupCompleted = false;
    bool warmupFailureLogged = false;
    std::vector<const AIAllocation*> leastSatisfiedAllocations;
    std::vector<Habitat*> equalCooldownHabitats;
    eng::ConnectionList subscriptions_;
};
