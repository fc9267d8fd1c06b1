/*
 * Turns the player's hit on a creature into a chase and a series of attacks by the follower. A hit
 * stores the target and its brain; pursuit then closes the distance, attack strikes whenever its
 * cooldown allows, and the two states hand over to each other as the target moves in and out of
 * reach. Both add to the same attackingStateCooldown, which a new hit sets back to zero and the
 * attack state compares with its limit. Each step checks again that fighting is allowed and that
 * player and creature are still in combat; otherwise StopCombat clears the target and returns to
 * following.
 */
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/family/family_follower.hpp"
#include "game/family/family_manager.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_combat_creatures.hpp"

namespace {

// One generator with a fixed seed serves all followers, so the sequence of draws is the same on
// each run.
eng::Random& CombatRandom() {
    static eng::Random random(0xc0ffeeull);
    return random;
}

}  // namespace

// True does not promise damage. With attacks disabled it answers true without looking at satiety,
// and StepAttack holds back the strike through its own IsAttackEnabled test. With them enabled, a
// loaded family that is not starving is required.
bool FamilyFollower::IsFamilyAttackAllowed() {
    if (!IsAttackEnabled()) return true;
    FamilyManager* family = FamilyManager::Loaded();
    return family && !family->IsFamilySatietyEmpty();
}

bool FamilyFollower::CanContinueCombat(AIBrain* brain) const {
    return brain && playerAgressor_ && playerAgressor_->IsInCombat() && brain->IsInCombat();
}

void FamilyFollower::OnPlayerHitEnemy(DamageTaker& creature) {
    if (!IsFamilyAttackAllowed()) return;
    AIBrain* brain = CombatCreatures::OnObject(creature.gameObject());
    if (!CanContinueCombat(brain)) return;
    targetDT = &creature;
    targetAIBrain = brain;
    attackingStateCooldown = 0;
    attackingStopDist = brain->NavAgent() ? brain->NavAgent()->radius : 0.0f;
    // Other states are not interrupted. A follower already attacking simply turns to the new
    // target, while one that is eating or fetching stores it and carries on.
    if (cur_state == FollowerState::FOLLOWING || cur_state == FollowerState::IDLE)
        ChangeState(FollowerState::PURSUIT);
}

void FamilyFollower::StopCombat() {
    ++combatVersion;
    // The target is cleared before the state changes, so code run by the change finds no leftover
    // opponent.
    targetDT.Reset();
    targetAIBrain = nullptr;
    ChangeState(FollowerState::FOLLOWING);
}

void FamilyFollower::EnterPursuit() {
    taskTick_ = 0;
    SetWalking(attackingStopDist);
}

// Height is ignored, so a tall or raised target is not counted as farther away. From (0, 0, 0) to
// (3, 5, 4) the result is 5, not about 7.07.
float FamilyFollower::FlatDistanceTo(eng::Vec3 point) const {
    const eng::Vec3 p = transform()->position();
    return (eng::Vec3{point.x, p.y, point.z} - p).Length();
}

void FamilyFollower::LookAtFlat(eng::Vec3 point) {
    const eng::Vec3 p = transform()->position();
    // A point directly above or below gives no horizontal direction to turn to, so the present
    // facing is kept.
    if ((eng::Vec3{point.x, p.y, point.z} - p).SqrLength() > 1e-10f)
        transform()->LookAt({point.x, p.y, point.z});
}

void FamilyFollower::ResetMove() {
    if (!agent_ || !agent_->enabled()) return;
    agent_->ResetPath();
    // Dropping the path removes the goal; zeroing the velocity as well keeps the agent from
    // gliding on.
    agent_->SetVelocity(eng::Vec3::Zero());
    SetAnim("forwardSpeed", 0.0f);
    SetAnim("signedForwardSpeed", 0.0f);
}

void FamilyFollower::StepPursuit() {
    DamageTaker* target = targetDT.Get();
    if (!IsFamilyAttackAllowed() || !target || !CanContinueCombat(targetAIBrain) ||
        target->IsDead()) {
        StopCombat();
        return;
    }
    if (!agent_ || !agent_->isOnNavMesh()) return;
    const eng::Vec3 goal = target->transform()->position();
    if (!agent_->CalculatePath(goal, path_) ||
        path_.status != eng::NavMeshPathStatus::PathComplete) {
        // With no complete path the follower tries to relocate first, and falls back to FOLLOWING
        // only if that fails.
        if (!TryRelocateToFollowPos()) ChangeState(FollowerState::FOLLOWING);
        return;
    }
    agent_->SetPath(path_);
    // StepAttack measures with the same sum, so the states agree on the border. With a stopping
    // distance of 0.5 and an attackRange of 1.5, a target at 2 is attacked, and only one beyond 2
    // is chased again.
    if (FlatDistanceTo(goal) <= agent_->stoppingDistance + attackRange) {
        if (IsFamilyAttackAllowed() && CanContinueCombat(targetAIBrain)) {
            ResetMove();
            ChangeState(FollowerState::ATTACK);
        } else {
            StopCombat();
        }
        return;
    }
    attackingStateCooldown += 0.1f;
}

void FamilyFollower::StepAttack() {
    DamageTaker* target = targetDT.Get();
    if (IsFamilyAttackAllowed()) {
        // The creature may have died by another hand since the last step. The test below then
        // fails for it, and control falls through to StopCombat.
        if (target && target->CurHealth() <= 0) OnEnemyKill(*target);
        if (attackingStateCooldown < attackingStateTime && target && target->CurHealth() > 0 &&
            CanContinueCombat(targetAIBrain)) {
            const eng::Vec3 goal = target->transform()->position();
            LookAtFlat(goal);
            if (agent_ && FlatDistanceTo(goal) > agent_->stoppingDistance + attackRange) {
                ChangeState(FollowerState::PURSUIT);
                return;
            }
            if (IsAttackEnabled() && attackCooldown >= AttackInterval()) {
                // The cooldown is spent before the attempt, so it starts over even if AttackTarget
                // ends without dealing damage.
                attackCooldown = 0;
                AttackTarget();
            }
            attackingStateCooldown += 0.1f;
            return;
        }
    }
    StopCombat();
}

void FamilyFollower::AttackTarget() {
    if (!IsFamilyAttackAllowed()) return;
    if (!CanContinueCombat(targetAIBrain)) {
        StopCombat();
        return;
    }
    // The index stays in bounds because integer Range leaves out its upper end: three names give
    // 0, 1 or 2.
    if (animator_ && !attackTriggersNames.empty())
        animator_->SetTrigger(attackTriggersNames[static_cast<size_t>(
            CombatRandom().Range(0, static_cast<int>(attackTriggersNames.size())))]);
    PlayAttackSound();
    DamageTaker* target = targetDT.Get();
    if (!target || target->CurHealth() <= 0) return;
    target->TakeDamage(this, AttackDamage(), true);
    HitEvent.Emit(*target);
    if (target->CurHealth() <= 0) {
        OnEnemyKill(*target);
        KillEvent.Emit(*target);
    }
}
