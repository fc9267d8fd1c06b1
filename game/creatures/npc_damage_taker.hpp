#pragma once

#include "game/foundation/damage_taker.hpp"

class AISpawnInfo;
class AIBrain;
class EnemyLevelData;

// The health of a creature: its maximum follows the creature's level data, it regenerates a
// share of the maximum per second while the creature patrols or retreats (raising
// HealthRestored), and a level change keeps the share of health the creature had.
class NpcDamageTaker : public DamageTaker {
  public:
    float MaxHealth() const override { return maxHealth; }
    EnemyLevelData* LevelData();
    void SyncMaxHealth();
    void ApplyLevelChange();

    void OnRespawn() override;
    void Start() override;
    void Update() override;

  protected:
    float TakeDamageAnimationInterval() const override;

  private:
    AISpawnInfo* SpawnInfoRef();
    AIBrain* Brain();
    AISpawnInfo* spawnInfo = nullptr;
    AIBrain* aiBrain = nullptr;
};
