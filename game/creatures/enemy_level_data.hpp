#pragma once

#include "game/creatures/creature_types.hpp"
#include "game/foundation/utils/float_range.hpp"

class NpcManager;
class EnemyArchetype;
class EnemyScheme;

// Inclusive creature levels drawn for one player level.
struct EnemyLevelRange {
    int min = 1;
    int max = 1;
};

// Level, archetype and scheme of one creature life. Level is at least 1 and the range position
// lies in [0, 1]; health and hit power follow the level and the manager's live multipliers.
class EnemyLevelData {
  public:
    EnemyLevelData(NpcManager* manager, EnemyArchetype* archetype, EnemyScheme* scheme,
                   EnemyRole role, int level, float levelRangePosition);

    float MaxHealth() const;
    float HitPower() const;
    float ExpForKill() const;
    // True only when the (clamped) level differs from the current one.
    bool SetLevel(int level);

    NpcManager* npcManager;
    EnemyArchetype* Archetype;
    EnemyScheme* Scheme;
    EnemyRole Role;
    int Level;
    float LevelRangePosition;
};

// The rules that turn the player's level into creature levels.
class EnemyLevelRules {
  public:
    static EnemyLevelRange GetLevelRange(int playerLevel, const FloatRange& levelRangePerc);
    static float GetLevelRangePosition(int level, const EnemyLevelRange& range);
    static int GetLevelByRangePosition(const EnemyLevelRange& range, float position);
    // A uniform level in the range (both ends included) and its position.
    static int RollLevel(const EnemyLevelRange& range, float& position);
};
