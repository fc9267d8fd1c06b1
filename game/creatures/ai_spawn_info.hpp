#pragma once

#include <functional>
#include <memory>

#include "engine/scene/component.hpp"
#include "game/creatures/enemy_level_data.hpp"

class SpawnInfo;
class Habitat;
class HabitatZone;

struct SpawnArgs {
    virtual ~SpawnArgs() = default;
    std::function<void(SpawnInfo&)> unspawnCallback;
};

// What a creature needs for one life: where it lives, its level and its navigation agent type.
struct AISpawnArgs : SpawnArgs {
    Habitat* habitat = nullptr;
    HabitatZone* spawnZone = nullptr;
    std::unique_ptr<EnemyLevelData> enemyLevelData;
    int navMeshAgentTypeId = 0;
};

// The spawn record on a pooled object's root: its current arguments and the way back to the
// pool.
class SpawnInfo : public eng::Component {
  public:
    void InitSpawn(std::shared_ptr<SpawnArgs> a) { args = std::move(a); }
    void Unspawn() {
        if (args && args->unspawnCallback) args->unspawnCallback(*this);
    }
    std::shared_ptr<SpawnArgs> args;
};

// The spawn record of a creature.
class AISpawnInfo : public SpawnInfo {
  public:
    AISpawnArgs* CreatureArgs() const { return dynamic_cast<AISpawnArgs*>(args.get()); }
};
