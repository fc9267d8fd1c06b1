/*
 * Holds the routines that drive each state and the helpers they share. Patrol and PatrolIdle
 * alternate within PATROL, detection leads to Pursuit, and Pursuit and Attack hand over to each
 * other by distance until LeaveFightTo sends the creature into Retreat, which ends in PatrolIdle
 * or a new pursuit. A routine that starts another returns at once, since only one may run per
 * creature. They share cur_state, which every loop but the dying one re-checks, plus the nav
 * agent, tempPath, the pursuit start position and the attack cooldown.
 */
#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/ai_spawner.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/creatures/enemy_level_data.hpp"
#include "game/creatures/habitat_zone.hpp"
#include "game/creatures/npc_manager.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_agressor.hpp"

namespace {
// Both the wait between passes and the amount added to the cooldown, unreachable and patrol wait
// timers, so the two must change together.
constexpr float kTick = 0.1f;
constexpr float kRetreatTick = 0.2f;
constexpr float kLinkJumpHeight = 2.0f;

NpcManager& Npc() {
    return NpcManager::Tuning();
}
}  // namespace

// Acceleration of twice the speed reaches full speed in about half a second: 10 units/s at 20
// units/s².
void AIBrain::SetMove(float speed) {
    if (!_navAgent) return;
    _navAgent->speed = speed;
    _navAgent->acceleration = 2.0f * speed;
    _navAgent->stoppingDistance = 0.0f;
}

// A partial path is still followed, which brings the creature as near as it can get; the result
// only tells whether the path reaches the target. Overwrites tempPath, which TrySetRetreatPath
// also uses.
bool AIBrain::PathTo(eng::Vec3 target) {
    if (!_navAgent || !_navAgent->isActiveAndEnabled()) return false;
    _navAgent->CalculatePath(target, tempPath);
    if (!tempPath.corners.empty()) _navAgent->SetPath(tempPath);
    return tempPath.status == eng::NavMeshPathStatus::PathComplete;
}

void AIBrain::EnterPursuit() {
    if (PlayerAgressor* a = playerAggro.Get()) a->OnEnemyStartAggro(gameObject());
    // A full cooldown lets the first strike land without a wait. Attack returns to Pursuit without
    // coming through here, so stepping in and out of range earns no free strike.
    attackCooldown = Npc().AttackInterval();
    ChangeState(AI_State::PURSUIT, &AIBrain::Pursuit);
}

void AIBrain::AddAggro() {
    if (PlayerAgressor* a = playerAggro.Get()) a->OnEnemyAddAggro(this);
}

// Undoes what a fight leaves behind. Only RETREAT also starts a routine; for any other value the
// state stays as it is and the caller has to change it.
void AIBrain::LeaveFightTo(AI_State next) {
    if (_navAgent) _navAgent->stoppingDistance = 0.0f;
    if (PlayerAgressor* a = playerAggro.Get()) a->OnEnemyRemoveAggro(this);
    if (next == AI_State::RETREAT) ChangeState(next, &AIBrain::Retreat);
}

// Sets jumped so that the caller skips its own decisions for a pass that was spent in the air.
eng::Task<void> AIBrain::JumpLinkIfOn(AI_State state, bool& jumped) {
    jumped = false;
    if (!_navAgent || !_navAgent->isActiveAndEnabled() || !_navAgent->isOnOffMeshLink()) co_return;
    jumped = true;
    co_await TraverseNavLinkParabola(kLinkJumpHeight, Npc().JumpSpeed());
    // The jump spans many frames, so the state may have changed meanwhile; the link is completed
    // only for the state that began it.
    if (cur_state == state && _navAgent->isOnNavMesh()) _navAgent->CompleteOffMeshLink();
}

// JumpSpeed arrives here as the duration in seconds, so a larger value means a slower jump.
eng::Task<void> AIBrain::TraverseNavLinkParabola(float height, float duration) {
    eng::Transform* tr = transform();
    const eng::Vec3 start = tr->position();
    const eng::Vec3 end =
        _navAgent->currentOffMeshLinkData().endPos + eng::Vec3::Up() * _navAgent->baseOffset;
    const eng::Vec3 startFacing = tr->forward();
    const eng::Vec3 toEnd = end - start;
    const eng::Vec3 endFacing = toEnd.Length() < 1e-5f ? eng::Vec3{} : toEnd.Normalized();
    float t = 0.0f;
    while (t < 1.0f) {
        const eng::Vec3 pos =
            start + (end - start) * t + eng::Vec3::Up() * (4.0f * height * (t - t * t));
        // The lift is zero at both ends and peaks at t = 0.5, where 4 * 2 * 0.25 gives the full
        // height of 2.
        tr->SetPosition(pos);
        // The turn towards the landing point finishes halfway through the jump.
        const float k = std::min(1.0f, 2.0f * t);
        const eng::Vec3 facing = startFacing + (endFacing - startFacing) * k;
        // Opposite facings can cancel to zero midway, which leaves no direction to look in.
        if (facing.SqrLength() > 1e-10f) tr->LookAt(pos + facing);
        // The floor on duration avoids a division by zero.
        t += eng::Time::deltaTime() / std::max(duration, 1e-4f);
        co_await eng::NextFrame{};
    }
}

eng::Task<void> AIBrain::Patrol() {
    StopPatrolWaiting();
    const EnemyArchetype* arch = enemyLevelData ? enemyLevelData->Archetype : nullptr;
    SetMove(arch ? arch->PatrolSpeed() : 2.0f);
    bool firstMove = true;
    while (cur_state == AI_State::PATROL) {
        // A culled creature neither walks nor notices the player.
        if (isRenderDisabled) {
            co_await eng::WaitForSeconds(kTick);
            continue;
        }
        bool jumped = false;
        co_await JumpLinkIfOn(AI_State::PATROL, jumped);
        if (!jumped) {
            if (isAgressive && IsEnemyDetected()) {
                EnterPursuit();
                co_return;
            }
            // Less than 1 unit left counts as arrived, so the next leg is chosen before the
            // creature comes to a full stop.
            const bool walking =
                _navAgent && _navAgent->hasPath() && _navAgent->remainingDistance() >= 1.0f;
            if (!walking) {
                // The first leg never rolls for a stop. PatrolIdle restarts this routine, so
                // otherwise one pause could follow another with no walk between.
                if (!firstMove && Npc().StopChance() > eng::Random::Global().Value()) {
                    StartStateRoutine(&AIBrain::PatrolIdle);
                    co_return;
                }
                firstMove = false;
                curPatrolZone = NextPatrolZone(curPatrolZone);
                if (curPatrolZone) PathTo(NextPatrolPos());
            }
        }
        co_await eng::WaitForSeconds(kTick);
    }
}

eng::Task<void> AIBrain::PatrolIdle() {
    StartPatrolWaiting(eng::Random::Global().Range(Npc().StopTimeMin(), Npc().StopTimeMax()));
    if (_navAgent && _navAgent->isActiveAndEnabled()) _navAgent->ResetPath();
    while (cur_state == AI_State::PATROL) {
        // A culled creature's wait does not run out.
        if (isRenderDisabled) {
            co_await eng::WaitForSeconds(kTick);
            continue;
        }
        if (isAgressive && IsEnemyDetected()) {
            StopPatrolWaiting();
            EnterPursuit();
            co_return;
        }
        patrolWaitTimer.Tick(kTick);
        if (patrolWaitTimer.Expired()) {
            StopPatrolWaiting();
            // The state is already PATROL, so only the routine is swapped.
            StartStateRoutine(&AIBrain::Patrol);
            co_return;
        }
        co_await eng::WaitForSeconds(kTick);
    }
}

eng::Task<void> AIBrain::Pursuit() {
    const EnemyArchetype* arch = enemyLevelData ? enemyLevelData->Archetype : nullptr;
    SetMove(arch ? arch->PursuitRetreatSpeed() : 10.0f);
    // Coming back from ATTACK keeps the old anchor. Resetting it there would let the player draw
    // the creature on without end, one skirmish at a time.
    if (prev_state != AI_State::ATTACK) pursuitStartPos = transform()->position();
    unreachableTime_ = 0.0f;
    const AISpawner* spawner = AISpawner::Active();
    while (cur_state == AI_State::PURSUIT) {
        AddAggro();
        bool jumped = false;
        co_await JumpLinkIfOn(AI_State::PURSUIT, jumped);
        if (!jumped) {
            const float leash =
                Npc().DistToRetreat() * (spawner ? spawner->RetreatDistanceMultiplier() : 1.0f);
            // The leash runs from the start of the chase to the player, not to the creature. A
            // distance of 40 with a multiplier of 1.5 allows 60.
            if (eng::Distance(pursuitStartPos, TargetPos()) > leash ||
                unreachableTime_ >= Npc().UnreachTimeToRetreat() ||
                (RespectPlayerHiding() && IsPlayerHidden())) {
                LeaveFightTo(AI_State::RETREAT);
                co_return;
            }
            const bool complete = PathTo(TargetPos());
            // One complete path clears the timer, so only an unbroken run of failures leads to
            // retreat: about 30 passes for a limit of 3 s.
            if (_navAgent && _navAgent->hasPath() && complete)
                unreachableTime_ = 0.0f;
            else
                unreachableTime_ += kTick;
            if (DistanceToTarget() <= AttackRange()) {
                ChangeState(AI_State::ATTACK, &AIBrain::Attack);
                co_return;
            }
        }
        // The cooldown keeps filling during the chase, so a strike may be ready on arrival.
        if (attackCooldown < Npc().AttackInterval()) attackCooldown += kTick;
        co_await eng::WaitForSeconds(kTick);
    }
}

// Brakes hard: at speed 10 the acceleration becomes 100, which stops the creature in about 0.1 s.
// If the routine is ended midway the raised value stays on the agent until SetMove sets it again,
// as Patrol, Pursuit and Retreat do on starting.
eng::Task<void> AIBrain::ResetMove() {
    if (!_navAgent || !_navAgent->isActiveAndEnabled()) co_return;
    _navAgent->ResetPath();
    const float acceleration = _navAgent->acceleration;
    _navAgent->acceleration = 10.0f * _navAgent->speed;
    while (_navAgent->velocity().SqrLength() > 1e-8f)
        co_await eng::NextFrame{};
    _navAgent->acceleration = acceleration;
}

// Runs beside Attack because that loop wakes only every tick, which would make the turning jerky.
// Keeping the creature's own height in the look point stops it from tilting.
eng::Task<void> AIBrain::AttackRotation() {
    while (cur_state == AI_State::ATTACK) {
        const eng::Vec3 pos = transform()->position();
        const eng::Vec3 t = TargetPos();
        const eng::Vec3 look{t.x, pos.y, t.z};
        if ((look - pos).SqrLength() > 1e-10f) transform()->LookAt(look);
        co_await eng::NextFrame{};
    }
}

eng::Task<void> AIBrain::Attack() {
    co_await ResetMove();
    rotationRoutine_ = StartRoutine(AttackRotation());
    while (cur_state == AI_State::ATTACK) {
        AddAggro();
        if (!hasTarget_ || IsTargetDead() || (RespectPlayerHiding() && IsPlayerHidden())) {
            LeaveFightTo(AI_State::RETREAT);
            co_return;
        }
        if (DistanceToTarget() > AttackRange()) {
            ChangeState(AI_State::PURSUIT, &AIBrain::Pursuit);
            co_return;
        }
        // With an interval of 1 s, ten passes refill the cooldown and the eleventh strikes, so
        // blows fall about 1.1 s apart.
        if (attackCooldown >= Npc().AttackInterval()) {
            attackCooldown = 0.0f;
            AttackTarget();
        } else {
            attackCooldown += kTick;
        }
        co_await eng::WaitForSeconds(kTick);
    }
}

// Prefers the point where the chase began; failing that, takes the nearest zone, in a straight
// line, that a complete path reaches. False means that no path was set.
bool AIBrain::TrySetRetreatPath() {
    if (!_navAgent || !_navAgent->isActiveAndEnabled()) return false;
    if (_navAgent->CalculatePath(pursuitStartPos, tempPath) &&
        tempPath.status == eng::NavMeshPathStatus::PathComplete && _navAgent->SetPath(tempPath))
        return true;
    const eng::NavMeshQueryFilter filter{_navAgent->agentTypeID, _navAgent->areaMask};
    const eng::Vec3 pos = transform()->position();
    HabitatZone* best = nullptr;
    eng::Vec3 bestPoint;
    float bestDist = 0.0f;
    for (const auto& [zone, weight] : patrolZonesInfo) {
        eng::NavMeshHit hit;
        if (!eng::NavMesh::SamplePosition(zone->Center(), hit, zone->Radius(), filter)) continue;
        const float d = (hit.position - pos).SqrLength();
        // Testing the distance first saves a path search for zones that could not win.
        if (best && d >= bestDist) continue;
        if (!_navAgent->CalculatePath(hit.position, tempPath) ||
            tempPath.status != eng::NavMeshPathStatus::PathComplete)
            continue;
        best = zone;
        bestPoint = hit.position;
        bestDist = d;
    }
    if (!best) return false;
    // Patrol then carries on from the zone the creature retreats to, not from the one it left.
    curPatrolZone = best;
    // The winner's path is computed again because later probes may have overwritten tempPath.
    return _navAgent->CalculatePath(bestPoint, tempPath) &&
           tempPath.status == eng::NavMeshPathStatus::PathComplete && _navAgent->SetPath(tempPath);
}

eng::Task<void> AIBrain::Retreat() {
    const AIQEA args(type);
    Tolmek::Input::FireQuestEvent(QuestEventType::EnemyRetreat, &args);
    const EnemyArchetype* arch = enemyLevelData ? enemyLevelData->Archetype : nullptr;
    SetMove(arch ? arch->PursuitRetreatSpeed() : 10.0f);
    if (!TrySetRetreatPath()) {
        ChangeState(AI_State::PATROL, &AIBrain::PatrolIdle);
        co_return;
    }
    reaggroTime_ = 0.0f;
    while (cur_state == AI_State::RETREAT) {
        bool jumped = false;
        co_await JumpLinkIfOn(AI_State::RETREAT, jumped);
        // The agent is known to exist here, as TrySetRetreatPath fails without one.
        if (!jumped && (!_navAgent->hasPath() || _navAgent->remainingDistance() < 0.1f)) {
            ChangeState(AI_State::PATROL, &AIBrain::PatrolIdle);
            co_return;
        }
        // Until the delay has passed the player is ignored; otherwise a creature at the end of its
        // leash could turn straight back. A delay of 2 s takes about ten passes.
        if (reaggroTime_ < Npc().RetreatReaggroDelay()) {
            reaggroTime_ += kRetreatTick;
        } else if (isAgressive && IsEnemyDetected()) {
            EnterPursuit();
            co_return;
        }
        co_await eng::WaitForSeconds(kRetreatTick);
    }
}

eng::Task<void> AIBrain::Dying() {
    // Shows later whether ResetMove let a frame pass; for a creature killed while standing still
    // it may not have.
    const int64_t killFrame = eng::Time::frameCount();
    isDeathAnimationEnded = false;
    deathAnimationElapsedTime = 0.0f;
    if (_collider) _collider->SetEnabled(false);
    // Has to come before the agent is disabled, since ResetMove does nothing on an inactive agent.
    co_await ResetMove();
    if (type == AIType::Cat) Tolmek::Input::FireAchievementEvent(AchievementType::LittleMonster);
    Tolmek::Input::FireAchievementEvent(AchievementType::Kill);
    if (_navAgent) _navAgent->SetEnabled(false);
    isWaitingForDeathAnimation = true;
    // Without an animation state machine there is no death animation to wait for.
    if (_animator && _animator->runtimeAnimatorController()) {
        while (!isDeathAnimationEnded) {
            co_await eng::NextFrame{};
            deathAnimationElapsedTime += eng::Time::deltaTime();
            // Checked again after the wait so that an animation ending in this very frame does not
            // log a timeout.
            if (isDeathAnimationEnded) break;
            if (deathAnimationElapsedTime >= deathAnimationFallbackTimeout) {
                eng::Log::Warning("AIBrain: death animation fallback timeout reached for " +
                                  gameObject()->GetName() + ".");
                break;
            }
        }
    } else if (eng::Time::frameCount() == killFrame) {
        // Not inside the hit that killed: the damage taker still starts its dying sequence on
        // this object after the hit returns.
        co_await eng::NextFrame{};
    }
    CompleteDeath();
}
