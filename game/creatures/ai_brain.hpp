#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/nav/nav_types.hpp"
#include "engine/scene/component.hpp"
#include "game/creatures/creature_look.hpp"
#include "game/creatures/creature_types.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/timer.hpp"

namespace eng {
class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
class GameObject;
}  // namespace eng
class AISpawnInfo;
struct AISpawnArgs;
class EnemyArchetype;
class EnemyLevelData;
class Habitat;
class HabitatZone;
class NpcDamageTaker;
class NpcManager;
class PlayerGraphicRoot;
class PlayerAgressor;

// The mind of one wild creature. It walks its habitat's zones, notices the player by hearing and
// sight when its aggression roll made it aggressive, pursues, strikes through the player's damage
// taker, retreats past its leash, dies and lies disabled until its spawner reuses it. Each state
// runs one routine that re-checks every 0.1 s of game time (0.2 s in retreat); leaving a state
// ends its routine, so a creature never runs two. Raises `Died` once per completed death and
// `SpawnStateChanged` at every spawn and completed death. While patrolling farther than the
// spawner's simulation range from the player its model, animator and agent are switched off
// (checked every 2 s while shown, every 0.2 s while hidden), and while it faces the player's way
// with the player ahead of it its model turns see-through, when its look has a see-through
// material. A completed death always leaves the opaque look.
class AIBrain : public eng::Component, public IRespawnable {
  public:
    enum class AI_State : int32_t {
        PATROL = 0,
        PURSUIT = 1,
        RETREAT = 2,
        ATTACK = 3,
        DYING = 4,
        DISABLED = 5
    };
    struct AIDiedArgs {
        AIBrain* AiBrain = nullptr;
    };
    struct SpawnStateChangedArgs {
        AIBrain* AiBrain = nullptr;
        bool IsSpawned = false;
    };

    static constexpr float deathAnimationFallbackTimeout = 5.0f;
    static eng::Signal<AIBrain&, const AIDiedArgs&>& Died();
    static eng::Signal<AIBrain&, const SpawnStateChangedArgs&>& SpawnStateChanged();
    static std::map<const eng::Collider*, AIBrain*>& ColliderToAIBrain();
    static std::map<const AIBrain*, std::vector<eng::Collider*>>& AIBrainToColliders();
    // Every creature object alive, spawned or pooled, in creation order.
    static const std::vector<AIBrain*>& All();

    static const char* StateName(AI_State state);

    AIBrain();
    ~AIBrain() override;

    // Read by other subsystems.
    AIType Id() const { return type; }
    AI_State CurState() const { return cur_state; }
    AI_State PrevState() const { return prev_state; }
    bool IsInCombat() const {
        return cur_state == AI_State::PURSUIT || cur_state == AI_State::ATTACK;
    }
    ::EnemyLevelData* EnemyLevelData() const;
    int EnemyLevel() const;
    float AttackDamage() const;
    float ExpForKill() const;
    NpcDamageTaker* DamageTaker() const { return _damageTaker; }
    bool HasTarget() const { return hasTarget_; }
    eng::Vec3 TargetPos() const;
    bool IsPatrolWaiting() const { return isPatrolWaiting && !patrolWaitTimer.Expired(); }
    float PatrolWaitTimeLeft() const { return IsPatrolWaiting() ? patrolWaitTimer.TimeLeft() : 0; }
    bool IsAgressive() const { return isAgressive; }
    float CurAggroChance() const { return curAggroChance; }
    HabitatZone* CurPatrolZone() const { return curPatrolZone; }
    const std::map<HabitatZone*, float>& PatrolZonesInfo() const { return patrolZonesInfo; }
    float AttackCooldown() const { return attackCooldown; }
    eng::Vec3 PursuitStartPos() const { return pursuitStartPos; }
    Habitat* CurHabitat() const { return habitat; }
    eng::NavMeshAgent* NavAgent() const { return _navAgent; }

    // Perception and aggression.
    float HearingArea() const;
    float ViewDist() const;
    float ViewAngle() const;
    float AggroChance() const;
    bool IsAlwaysAggressive() const;
    bool RespectPlayerHiding() const;
    bool IsPlayerHidden() const;
    bool ShouldIgnorePlayerDetection() const;
    float CurCommonAggro() const;
    void CalcCurAggroState();
    bool IsEnemyDetected() const;
    float AttackRange() const;

    // Patrol zones.
    HabitatZone* NextPatrolZone(HabitatZone* current);
    eng::Vec3 NextPatrolPos();
    void ReallocatePriority(HabitatZone* zone);

    // Life cycle.
    void Spawn();
    void Respawn();
    void OnRespawn() override;
    void StopPatrolWaiting();
    void StartPatrolWaiting(float duration);
    void OnDamageTaken(::DamageTaker& sender, const ::DamageTaker::DamageTakenArgs& args);
    // The death animation of `animator` has ended.
    void OnDeathAnimationCompleted(const eng::Animator* animator);
    void CompleteDeath();
    void AttackTarget();
    // Changes the state from outside (the routines use the same rule).
    void ForceState(AI_State next);

    // Presentation (ai_brain_visual.cpp).
    void ResolveGraphicReferences();
    void CacheDefaultVisual();
    void ApplySpawnVisual();
    void ApplyOpaqueVisual(const CreatureLook::Materials& materials);
    void ApplyCurrentOpaqueVisual();
    void ApplyTransparentVisual();
    void EnableRender();
    void DisableRender();
    void UpdateRenderState();
    bool IsTransparent() const;
    bool IsRenderDisabled() const { return isRenderDisabled; }
    bool IsTransparentApplied() const { return look_.IsTransparentApplied(); }
    eng::GameObject* ModelObj() const { return modelObj.Get(); }
    const CreatureLook& Look() const { return look_; }

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Authored.
    AIType type = AIType::None;
    std::vector<std::string> attackTriggersNames{"Attack"};
    std::vector<AudioClipVolume> attackClips;
    eng::Ref<eng::GameObject> graphicGo;
    float renderDistCheckInterval = 2.0f;
    float hiddenRenderCheckInterval = 0.2f;

  private:
    using StateRoutine = eng::Task<void> (AIBrain::*)();
    void ChangeState(AI_State next, StateRoutine routine);
    void StartStateRoutine(StateRoutine routine);
    void BindPlayer(eng::GameObject* player);
    void SetupOnce();
    eng::Task<void> WaitForTargetThenSpawn();
    void RegisterColliders();
    void UnregisterColliders();
    void EnterPursuit();
    void LeaveFightTo(AI_State next);
    void AddAggro();
    bool IsTargetDead() const;
    float DistanceToTarget() const;
    bool ApplyArgs();
    void InitPatrolWeights();
    void GetZonesToChoose(HabitatZone* zone);
    HabitatZone* ChooseNextPatrolZone();
    bool TrySetRetreatPath();
    bool PathTo(eng::Vec3 target);
    void SetMove(float speed);
    float Tick() const;

    // State routines.
    eng::Task<void> Patrol();
    eng::Task<void> PatrolIdle();
    eng::Task<void> Pursuit();
    eng::Task<void> Attack();
    eng::Task<void> AttackRotation();
    eng::Task<void> ResetMove();
    eng::Task<void> Retreat();
    eng::Task<void> Dying();
    eng::Task<void> JumpLinkIfOn(AI_State state, bool& jumped);
    eng::Task<void> TraverseNavLinkParabola(float height, float duration);
    eng::Task<void> RenderDisabling();
    eng::Task<void> OcclusionTransparencyProcessing();
    void StartPresentationRoutines();

    AISpawnInfo* _spawnInfo = nullptr;
    AISpawnArgs* _spawnArgs = nullptr;
    ::EnemyLevelData* enemyLevelData = nullptr;
    NpcDamageTaker* _damageTaker = nullptr;
    eng::NavMeshPath tempPath;
    eng::Animator* _animator = nullptr;
    eng::NavMeshAgent* _navAgent = nullptr;
    eng::Collider* _collider = nullptr;
    std::vector<eng::Collider*> _colliders;
    eng::AudioSource* _audioSource = nullptr;
    eng::Ref<eng::GameObject> target_;
    ::DamageTaker* targetDT = nullptr;
    eng::Ref<PlayerAgressor> playerAggro;
    float playerRadius_ = 0.0f;
    bool hasTarget_ = false;
    bool isDeathAnimationEnded = false;
    bool isWaitingForDeathAnimation = false;
    float deathAnimationElapsedTime = 0.0f;
    AI_State cur_state = AI_State::DISABLED;
    AI_State prev_state = AI_State::DISABLED;
    bool isNeedRespawn = false;
    bool setupDone_ = false;
    Habitat* habitat = nullptr;
    Tolmek::Timer patrolWaitTimer{0.0f};
    HabitatZone* curPatrolZone = nullptr;
    std::map<HabitatZone*, float> patrolZonesInfo;
    bool isPatrolWaiting = false;
    std::vector<HabitatZone*> zonesToChoose;
    bool isAgressive = false;
    float curAggroChance = 0.0f;
    eng::Vec3 pursuitStartPos;
    float attackCooldown = 0.0f;
    float unreachableTime_ = 0.0f;
    float reaggroTime_ = 0.0f;
    eng::RoutineHandle stateRoutine_;
    eng::RoutineHandle rotationRoutine_;
    eng::Connection levelUpConnection_;
    eng::Ref<eng::GameObject> modelObj;
    float startScale = 1.0f;
    bool isRenderDisabled = false;
    CreatureLook look_;
    eng::Ref<PlayerGraphicRoot> playerGraphicRoot;
    eng::RoutineHandle renderRoutine_;
    eng::RoutineHandle occlusionRoutine_;
    eng::Connection locationConnection_;
};
