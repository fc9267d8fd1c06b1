#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/creatures/creature_types.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/foundation/utils/float_range.hpp"

class EnemyArchetype;
class EnemyScheme;

// The creature manager: the global creature tuning every creature reads live, the aggression
// rows by player level, the two enemy multipliers, and the registries of archetypes by kind and
// of navigation agent types by name. Configuration faults are logged errors; nothing throws.
// When no aggression row covers the player's level the common factor is 1, with one warning per
// uncovered level.
class NpcManager : public ManagerSingleton<NpcManager> {
  public:
    static constexpr const char* HumanoidAgentTypeName = "Humanoid";
    static constexpr const char* SmallAgentTypeName = "SmallAgent";
    static constexpr const char* BigAgentTypeName = "Big Agent";

    struct AggroRange {
        float aggroModifier = 1.0f;
        float minPlayerLvl = 1.0f;
        float maxPlayerLvl = 1.0f;
    };

    void Init();
    // The registered manager, or built-in defaults when none is registered (tools, tests).
    static NpcManager& Tuning();
    void CollectModChars(std::vector<std::pair<std::string, ModChar*>>& out) override {
        out.emplace_back("_enemyHealthMultiplier", &_enemyHealthMultiplier);
        out.emplace_back("_enemyDamageMultiplier", &_enemyDamageMultiplier);
    }

    int CurPlayerLvl() const;
    float CurCommonAggro();
    // The common factor for a given player level (1 when no row covers it).
    float CommonAggroFor(int playerLevel);
    bool TryGetScheme(AIType kind, EnemyRole role, EnemyArchetype*& archetype,
                      EnemyScheme*& scheme);
    bool TryGetAgentTypeId(EnemySize size, EnemyEnvironment environment, int& agentTypeId);
    EnemyArchetype* FindArchetype(AIType kind);

    float SpawnPointStanTime() const { return _spawnPointStanTime; }
    float HealthLevelMod() const { return _healthLevelMod; }
    float HealthRegenPerc() const { return _healthRegenPerc; }
    float HitPowerLevelMod() const { return _hitPowerLevelMod; }
    float AttackRange() const { return _attackRange; }
    float AttackInterval() const { return _attackInterval; }
    float TakeDamageAnimationInterval() const { return _takeDamageAnimationInterval; }
    float PatrolZonePenaltyRatio() const { return _patrolZonePenaltyRatio; }
    float ViewAngle() const { return _viewAngle; }
    float RetreatReaggroDelay() const { return _retreatReaggroDelay; }
    bool OcclusionTransparency() const { return _occlusionTransparency; }
    float OcclusionCheckInterval() const { return _occlusionCheckInterval; }
    float StopChance() const { return _stopChance; }
    float StopTimeMin() const { return _stopTimeRange.min; }
    float StopTimeMax() const { return _stopTimeRange.max; }
    float JumpSpeed() const { return _jumpSpeed; }
    float HearingArea() const { return _hearingArea; }
    float ViewDist() const { return _viewDist; }
    float DistToRetreat() const { return _distToRetreat; }
    float UnreachTimeToRetreat() const { return _unreachTimeToRetreat; }
    const FloatRange& LevelRangePerc() const { return _levelRangePerc; }
    ModChar& EnemyHealthMultiplier() { return _enemyHealthMultiplier; }
    ModChar& EnemyDamageMultiplier() { return _enemyDamageMultiplier; }

    // Authored tuning.
    std::vector<AggroRange> _aggroRanges;
    float _spawnPointStanTime = 15.0f;
    float _healthLevelMod = 10.0f;
    float _healthRegenPerc = 5.0f;
    float _hitPowerLevelMod = 10.0f;
    float _attackRange = 3.0f;
    float _attackInterval = 1.0f;
    float _takeDamageAnimationInterval = 3.0f;
    float _patrolZonePenaltyRatio = 0.5f;
    float _viewAngle = 30.0f;
    float _retreatReaggroDelay = 3.0f;
    bool _occlusionTransparency = true;
    float _occlusionCheckInterval = 1.0f;
    float _stopChance = 0.4f;
    FloatRange _stopTimeRange{5.0f, 10.0f};
    float _jumpSpeed = 0.5f;
    float _hearingArea = 5.0f;
    float _viewDist = 20.0f;
    float _distToRetreat = 90.0f;
    float _unreachTimeToRetreat = 5.0f;
    FloatRange _levelRangePerc{80.0f, 120.0f};
    ModChar _enemyHealthMultiplier{1.0f};
    ModChar _enemyDamageMultiplier{1.0f};

  private:
    void BuildArchetypeRegistry();
    void BuildAgentTypeRegistry();

    std::map<AIType, EnemyArchetype*> archetypeByType;
    std::map<std::string, int> agentTypeIdByName;
    std::vector<int> uncoveredLevelsWarned_;
    bool isInitialized = false;
};
