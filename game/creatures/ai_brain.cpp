/*
 * Runs one creature's life: setup, spawning, state changes, reactions to damage, death and
 * respawn. SetupOnce binds the player and the events, then a routine waits for a player before
 * Spawn starts the patrol. From there one state routine runs at a time, replaced through
 * StartStateRoutine, and damage pushes the creature into pursuit or dying. CompleteDeath
 * deactivates the object, and a later enable spawns it again if OnRespawn asked for it. Static
 * registries and signals, shared by all brains, let other code find a creature by its collider and
 * hear of its death.
 */
#include "game/creatures/ai_brain.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/creatures/ai_spawn_info.hpp"
#include "game/creatures/death_state_notifier.hpp"
#include "game/creatures/habitat.hpp"
#include "game/creatures/habitat_zone.hpp"
#include "game/creatures/npc_damage_taker.hpp"
#include "game/creatures/npc_manager.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_graphic_root.hpp"
#include "game/player/player_manager.hpp"

namespace {
std::vector<AIBrain*>& Registry() {
    static std::vector<AIBrain*> all;
    return all;
}
}  // namespace

eng::Signal<AIBrain&, const AIBrain::AIDiedArgs&>& AIBrain::Died() {
    static eng::Signal<AIBrain&, const AIDiedArgs&> s;
    return s;
}

eng::Signal<AIBrain&, const AIBrain::SpawnStateChangedArgs&>& AIBrain::SpawnStateChanged() {
    static eng::Signal<AIBrain&, const SpawnStateChangedArgs&> s;
    return s;
}

// The reverse of AIBrainToColliders. RegisterColliders fills both maps and UnregisterColliders
// clears both, so a change to one must be matched in the other.
std::map<const eng::Collider*, AIBrain*>& AIBrain::ColliderToAIBrain() {
    static std::map<const eng::Collider*, AIBrain*> m;
    return m;
}

std::map<const AIBrain*, std::vector<eng::Collider*>>& AIBrain::AIBrainToColliders() {
    static std::map<const AIBrain*, std::vector<eng::Collider*>> m;
    return m;
}

const std::vector<AIBrain*>& AIBrain::All() {
    return Registry();
}

const char* AIBrain::StateName(AI_State state) {
    switch (state) {
        case AI_State::PATROL:
            return "PATROL";
        case AI_State::PURSUIT:
            return "PURSUIT";
        case AI_State::RETREAT:
            return "RETREAT";
        case AI_State::ATTACK:
            return "ATTACK";
        case AI_State::DYING:
            return "DYING";
        case AI_State::DISABLED:
            return "DISABLED";
    }
    return "UNKNOWN";
}

// A brain is listed from construction, so All() also holds brains that are not set up, not spawned
// or disabled.
AIBrain::AIBrain() {
    Registry().push_back(this);
}

AIBrain::~AIBrain() {
    std::erase(Registry(), this);
    UnregisterColliders();
}

::EnemyLevelData* AIBrain::EnemyLevelData() const {
    return enemyLevelData;
}

// Until ApplyArgs has found level data, a creature counts as level 1, deals no damage and is worth
// no experience.
int AIBrain::EnemyLevel() const {
    return enemyLevelData ? enemyLevelData->Level : 1;
}

float AIBrain::AttackDamage() const {
    return enemyLevelData ? enemyLevelData->HitPower() : 0.0f;
}

float AIBrain::ExpForKill() const {
    return enemyLevelData ? enemyLevelData->ExpForKill() : 0.0f;
}

// Without a live player this answers the origin, which is also a valid position, so callers need
// hasTarget_ to tell the two apart.
eng::Vec3 AIBrain::TargetPos() const {
    eng::GameObject* t = target_.Get();
    return hasTarget_ && t ? t->transform()->position() : eng::Vec3{};
}

void AIBrain::Start() {
    SetupOnce();
}

// Does nothing before setup, because the first spawn comes from SetupOnce. Afterwards only an
// enable that follows OnRespawn spawns the creature, and clearing the flag first makes one request
// give one spawn.
void AIBrain::OnEnable() {
    if (!setupDone_ || !isNeedRespawn) return;
    isNeedRespawn = false;
    Respawn();
}

void AIBrain::SetupOnce() {
    if (setupDone_) return;
    setupDone_ = true;
    if (PlayerManager::IsRegistered()) {
        PlayerManager* pm = PlayerManager::Instance();
        // The player may exist already or appear later; in the second case the binding waits for
        // the spawn signal.
        if (pm->playerGO.Get())
            BindPlayer(pm->playerGO.Get());
        else
            connections += pm->PlayerSpawned.Connect([this](eng::GameObject* p) { BindPlayer(p); });
        // A level-up before the first spawn is ignored, as there is no level data yet; Spawn works
        // out the aggro state itself.
        connections += pm->LeveledUp.Connect([this](PlayerManager&, const LevelChangedArgs&) {
            if (enemyLevelData) CalcCurAggroState();
        });
    }
    _spawnInfo = GetComponent<AISpawnInfo>();
    _spawnArgs = _spawnInfo ? _spawnInfo->CreatureArgs() : nullptr;
    _audioSource = GetComponent<eng::AudioSource>();
    _navAgent = GetComponent<eng::NavMeshAgent>();
    _animator = GetComponentInChildren<eng::Animator>(true);
    _damageTaker = GetComponentInChildren<NpcDamageTaker>(true);
    _colliders = gameObject()->GetComponentsInChildren<eng::Collider>(true);
    // The first collider found is the one that Respawn switches back on.
    _collider = _colliders.empty() ? nullptr : _colliders.front();
    RegisterColliders();
    if (_navAgent) _navAgent->autoTraverseOffMeshLink = false;
    if (_damageTaker)
        connections += _damageTaker->DamageTaken.Connect(
            [this](::DamageTaker& s, const ::DamageTaker::DamageTakenArgs& a) {
                OnDamageTaken(s, a);
            });
    // This signal is shared by every creature, so the handler has to pick out its own animator.
    connections += DeathStateNotifier::DeathAnimationCompleted().Connect(
        [this](DeathStateNotifier&, const DeathStateNotifier::DeathAnimationEventArgs& a) {
            OnDeathAnimationCompleted(a.Animator);
        });
    ResolveGraphicReferences();
    CacheDefaultVisual();
    // The spawn queued below already answers any respawn request made before setup, so the flag is
    // dropped to avoid a second spawn at the next enable.
    isNeedRespawn = false;
    StartRoutine(WaitForTargetThenSpawn());
}

void AIBrain::BindPlayer(eng::GameObject* player) {
    if (!player) return;
    target_ = player;
    targetDT = player->GetComponent<::DamageTaker>();
    playerAggro = player->GetComponent<PlayerAgressor>();
    const auto* cc = player->GetComponent<eng::CharacterController>();
    playerRadius_ = cc ? cc->radius : 0.0f;
    playerGraphicRoot = player->GetComponentInChildren<PlayerGraphicRoot>(true);
    // Set last, because this flag releases WaitForTargetThenSpawn and the references above should
    // be ready by then.
    hasTarget_ = true;
}

eng::Task<void> AIBrain::WaitForTargetThenSpawn() {
    // The bound flag, not the position: a player standing at the origin is still a player.
    while (!hasTarget_)
        co_await eng::NextFrame{};
    Spawn();
}

void AIBrain::RegisterColliders() {
    AIBrainToColliders()[this] = _colliders;
    for (eng::Collider* c : _colliders)
        if (c) ColliderToAIBrain()[c] = this;
}

// Removes only entries that still point to this brain, so a collider since registered by another
// keeps its owner. The colliders are used as keys and not dereferenced, and a second call finds
// nothing to remove, so both OnDestroy and the destructor may run it.
void AIBrain::UnregisterColliders() {
    auto& map = ColliderToAIBrain();
    for (eng::Collider* c : _colliders) {
        const auto it = map.find(c);
        if (it != map.end() && it->second == this) map.erase(it);
    }
    AIBrainToColliders().erase(this);
}

void AIBrain::OnDestroy() {
    UnregisterColliders();
}

// Reads the spawn arguments afresh at each spawn, so a respawn picks up changed data. It answers
// false when there is no level data, and Spawn then stops before touching any state.
bool AIBrain::ApplyArgs() {
    _spawnArgs = _spawnInfo ? _spawnInfo->CreatureArgs() : nullptr;
    enemyLevelData = _spawnArgs ? _spawnArgs->enemyLevelData.get() : nullptr;
    if (!enemyLevelData) {
        eng::Log::Error("AIBrain: Spawn data is not assigned for " + gameObject()->GetName() + ".");
        return false;
    }
    // Level data was found, so _spawnArgs is not null here. The type is switched with the agent
    // off, and an agent that was already disabled stays disabled.
    if (_navAgent && _navAgent->agentTypeID != _spawnArgs->navMeshAgentTypeId) {
        const bool wasEnabled = _navAgent->enabled();
        if (wasEnabled) _navAgent->SetEnabled(false);
        _navAgent->agentTypeID = _spawnArgs->navMeshAgentTypeId;
        if (wasEnabled) _navAgent->SetEnabled(true);
    }
    return true;
}

// Shared by the first spawn and every respawn, so it resets what the last death left behind. The
// habitat and the spawn zone are set before the patrol weights and the next zone are worked out.
void AIBrain::Spawn() {
    if (!ApplyArgs()) return;
    ApplySpawnVisual();
    isDeathAnimationEnded = false;
    isWaitingForDeathAnimation = false;
    deathAnimationElapsedTime = 0.0f;
    EnableRender();
    habitat = _spawnArgs->habitat;
    curPatrolZone = _spawnArgs->spawnZone;
    InitPatrolWeights();
    CalcCurAggroState();
    curPatrolZone = NextPatrolZone(curPatrolZone);
    prev_state = cur_state;
    cur_state = AI_State::PATROL;
    StartStateRoutine(&AIBrain::Patrol);
    // Spawn runs again on each respawn; the check keeps one location subscription instead of
    // adding another every time.
    if (PlayerManager::IsRegistered() && !locationConnection_.Connected())
        locationConnection_ = PlayerManager::Instance()->LocationChanged.Connect(
            [this](PlayerManager&, const LocationChangedArgs&) { UpdateRenderState(); });
    StartPresentationRoutines();
    // Sent last, so listeners meet a creature that is already in the patrol state.
    SpawnStateChanged().Emit(*this, SpawnStateChangedArgs{this, true});
}

void AIBrain::Respawn() {
    if (_collider) _collider->SetEnabled(true);
    Spawn();
}

void AIBrain::OnRespawn() {
    isNeedRespawn = true;
}

void AIBrain::ChangeState(AI_State next, StateRoutine routine) {
    // A wait belongs to the patrol, so leaving for another state cancels it.
    if (next != AI_State::PATROL) StopPatrolWaiting();
    prev_state = cur_state;
    cur_state = next;
    StartStateRoutine(routine);
}

void AIBrain::StartStateRoutine(StateRoutine routine) {
    // The routine of the state being left ends here (at its next suspension when it is the
    // caller), so an outside change and a change back never leave two routines of one state.
    stateRoutine_.Stop();
    rotationRoutine_.Stop();
    stateRoutine_ = StartRoutine((this->*routine)());
}

void AIBrain::ForceState(AI_State next) {
    switch (next) {
        case AI_State::PATROL:
            ChangeState(next, &AIBrain::Patrol);
            break;
        case AI_State::PURSUIT:
            ChangeState(next, &AIBrain::Pursuit);
            break;
        case AI_State::RETREAT:
            ChangeState(next, &AIBrain::Retreat);
            break;
        case AI_State::ATTACK:
            ChangeState(next, &AIBrain::Attack);
            break;
        case AI_State::DYING:
            ChangeState(next, &AIBrain::Dying);
            break;
        // This state has no routine to start, so the running one is only stopped. Unlike
        // CompleteDeath, it sends no signals and leaves the object active.
        case AI_State::DISABLED:
            StopPatrolWaiting();
            stateRoutine_.Stop();
            prev_state = cur_state;
            cur_state = next;
            break;
    }
}

void AIBrain::StopPatrolWaiting() {
    patrolWaitTimer.SetToZero();
    patrolWaitTimer.Pause();
    isPatrolWaiting = false;
}

void AIBrain::StartPatrolWaiting(float duration) {
    patrolWaitTimer.Restart(duration);
    isPatrolWaiting = true;
}

// Health at zero leads to dying, once: further hits do not restart that routine. Other damage only
// provokes a creature that is patrolling or retreating, while one already in pursuit or attacking
// carries on.
void AIBrain::OnDamageTaken(::DamageTaker&, const ::DamageTaker::DamageTakenArgs& args) {
    if (args.Target && args.Target->CurHealth() <= 0.0f) {
        if (cur_state != AI_State::DYING) ChangeState(AI_State::DYING, &AIBrain::Dying);
        return;
    }
    if ((cur_state == AI_State::PATROL || cur_state == AI_State::RETREAT) && !IsTargetDead() &&
        hasTarget_) {
        attackCooldown = NpcManager::Tuning().AttackInterval();
        ChangeState(AI_State::PURSUIT, &AIBrain::Pursuit);
    }
}

void AIBrain::OnDeathAnimationCompleted(const eng::Animator* animator) {
    // Another creature's animation, or a late one after dying has ended, must not mark this death
    // as finished.
    if (animator && animator == _animator && cur_state == AI_State::DYING)
        isDeathAnimationEnded = true;
}

// The order matters to listeners: Died goes out while the state is still DYING, and the
// spawn-state signal once it is DISABLED. The object is deactivated last, after the spawn info has
// been told.
void AIBrain::CompleteDeath() {
    isWaitingForDeathAnimation = false;
    ApplyCurrentOpaqueVisual();
    Died().Emit(*this, AIDiedArgs{this});
    stateRoutine_.Stop();
    cur_state = AI_State::DISABLED;
    SpawnStateChanged().Emit(*this, SpawnStateChangedArgs{this, false});
    if (_spawnInfo) _spawnInfo->Unspawn();
    gameObject()->SetActive(false);
}

// Sound and animation are optional and picked at random. The damage lands in this same call
// without waiting for the animation, and a dead target is left alone.
void AIBrain::AttackTarget() {
    if (!attackClips.empty() && _audioSource) {
        const auto& c = attackClips[static_cast<size_t>(
            eng::Random::Global().Range(0, static_cast<int>(attackClips.size())))];
        if (c.clip) _audioSource->PlayOneShot(c.clip, c.volume);
    }
    if (_animator && !attackTriggersNames.empty())
        _animator->SetTrigger(attackTriggersNames[static_cast<size_t>(
            eng::Random::Global().Range(0, static_cast<int>(attackTriggersNames.size())))]);
    if (targetDT && !targetDT->IsDead()) targetDT->TakeDamage(this, AttackDamage(), true);
}

// A player without a damage taker counts as alive.
bool AIBrain::IsTargetDead() const {
    return targetDT && targetDT->IsDead();
}

// Meaningful only with a live target; otherwise it measures to the origin.
float AIBrain::DistanceToTarget() const {
    return eng::Distance(transform()->position(), TargetPos());
}
