/*
 * Turns agent velocity and brain state into animator parameters on each late update. LateUpdate
 * publishes speed and combat, resets the idle choice of the mode just left, then hands over to
 * UpdateMoving or UpdateStanding, and standing may go on to RunIdle, which draws and times idles.
 * Patrol and combat each keep their own choice with its type and timer. The was-flags are written
 * last, so that the steps before them can still compare this frame with the previous one.
 */
#include "game/creatures/npc_animator.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/creatures/ai_brain.hpp"

const NpcAnimator::IdleAnimationSettings* NpcAnimator::DrawIdle(
    const std::vector<IdleAnimationSettings>& rows, float lengthLimit, float& length,
    eng::Random& random) {
    const IdleAnimationSettings* pick = nullptr;
    float sum = 0.0f;
    for (const auto& row : rows) {
        if (row.priority <= 0.0f || std::max(0.0f, row.durationRange.min) > lengthLimit) continue;
        sum += row.priority;
        // Each qualifying row replaces the pick with chance priority / running sum. With weights 1
        // and 3 the second row takes over three times in four, which leaves the first its quarter.
        if (!pick || row.priority > sum * random.Value()) pick = &row;
    }
    length = 0.0f;
    if (!pick) return nullptr;
    const float lo = std::max(0.0f, pick->durationRange.min);
    // The filter above ensures that lo fits the limit, so the range cannot be inverted. A row of 3
    // to 6 with 4 seconds left draws between 3 and 4, and a maximum below the minimum counts as
    // the minimum.
    const float hi = std::min(std::max(lo, pick->durationRange.max), lengthLimit);
    length = random.Range(lo, hi);
    return pick;
}

int NpcAnimator::DrawWalk(const std::vector<WalkAnimationSettings>& rows, eng::Random& random) {
    const WalkAnimationSettings* pick = nullptr;
    float sum = 0.0f;
    for (const auto& row : rows) {
        if (row.priority <= 0.0f) continue;
        sum += row.priority;
        if (!pick || row.priority > sum * random.Value()) pick = &row;
    }
    return pick ? pick->walkType : 0;
}

void NpcAnimator::Awake() {
    Resolve();
    ResetAll();
}

void NpcAnimator::OnEnable() {
    Resolve();
    ResetAll();
}

void NpcAnimator::Resolve() {
    if (!animator_) animator_ = GetComponent<eng::Animator>();
    if (!navAgent_) navAgent_ = GetComponent<eng::NavMeshAgent>();
    if (!brain_) brain_ = GetComponent<AIBrain>();
    hasInCombatKey =
        animator_ && animator_->HasParameter(eng::Animator::StringToHash(InCombatParameter),
                                             eng::AnimatorControllerParameterType::Bool);
}

// Leaves the timer alone, unlike ResetChoice; a cleared choice is redrawn whatever its timer says.
void NpcAnimator::ClearChoice(IdleChoice& choice) {
    choice.has = false;
    choice.type = 0;
}

void NpcAnimator::ResetChoice(IdleChoice& choice) {
    ClearChoice(choice);
    choice.timer.SetToZero();
    choice.timer.Pause();
}

void NpcAnimator::ResetAll() {
    ResetChoice(normal_);
    ResetChoice(combat_);
    wasMoving = wasInCombat = shouldRestoreCombatIdle = false;
    // The flag for the logged warning is not reset here, so enabling the component again does not
    // repeat the warning.
    idleTagWarningTime = 0.0f;
    if (!animator_ || !animator_->runtimeAnimatorController()) return;
    animator_->SetInteger(IdleTypeParameter, 0);
    animator_->SetInteger(WalkTypeParameter, 0);
    if (hasInCombatKey) animator_->SetBool(InCombatParameter, false);
}

void NpcAnimator::LateUpdate() {
    if (!animator_ || !navAgent_ || !brain_) Resolve();
    if (!animator_ || !navAgent_ || !brain_ || !animator_->enabled() ||
        !animator_->runtimeAnimatorController())
        return;
    const bool agentOn = navAgent_->isActiveAndEnabled();
    const eng::Vec3 velocity = agentOn ? navAgent_->velocity() : eng::Vec3{};
    animator_->SetFloat(SpeedParameter, velocity.Length());
    const bool moving = agentOn && velocity.SqrLength() > moveSpeedThreshold * moveSpeedThreshold;
    const bool inCombat = brain_->IsInCombat();
    if (hasInCombatKey) animator_->SetBool(InCombatParameter, inCombat);
    // The mode just left loses its idle, so coming back to it draws a new one instead of
    // continuing an old timer.
    if (inCombat && !wasInCombat) ResetChoice(normal_);
    if (!inCombat && wasInCombat) ResetChoice(combat_);
    if (moving)
        UpdateMoving(inCombat);
    else
        UpdateStanding(inCombat, eng::Time::deltaTime());
    wasMoving = moving;
    wasInCombat = inCombat;
}

void NpcAnimator::UpdateMoving(bool inCombat) {
    idleTagWarningTime = 0.0f;
    if (inCombat) {
        // Checked only on the first moving frame and before the parameter is zeroed below; a frame
        // later it would read 0 and the idle to restore would be forgotten.
        if (!wasMoving)
            shouldRestoreCombatIdle =
                combat_.has && animator_->GetInteger(IdleTypeParameter) == combat_.type;
        animator_->SetInteger(IdleTypeParameter, 0);
        animator_->SetInteger(WalkTypeParameter, 0);
        // The choice is kept and its timer only paused, so the same combat idle can go on once the
        // creature stands again.
        combat_.timer.Pause();
        return;
    }
    animator_->SetInteger(IdleTypeParameter, 0);
    ResetChoice(normal_);
    // Also draws when a fight ends on the move, because combat had set the walk type to 0.
    // Otherwise the walk drawn at the start is kept.
    if (!wasMoving || wasInCombat)
        animator_->SetInteger(WalkTypeParameter, DrawWalk(walkAnimations, eng::Random::Global()));
}

void NpcAnimator::UpdateStanding(bool inCombat, float dt) {
    animator_->SetInteger(WalkTypeParameter, 0);
    if (inCombat) {
        if (!combatIdleOverrides.empty()) {
            ResetChoice(normal_);
            RunIdle(combat_, combatIdleOverrides, kNoLimit, true, dt);
        } else {
            ClearChoice(combat_);
            animator_->SetInteger(IdleTypeParameter, 0);
        }
        return;
    }
    ResetChoice(combat_);
    if (brain_->IsPatrolWaiting() && !idleAnimations.empty()) {
        // The time left bounds the draw: with 2 seconds to wait, a row whose minimum is 3 is not
        // eligible.
        RunIdle(normal_, idleAnimations, brain_->PatrolWaitTimeLeft(), false, dt);
    } else {
        ClearChoice(normal_);
        animator_->SetInteger(IdleTypeParameter, 0);
    }
}

void NpcAnimator::RunIdle(IdleChoice& choice, const std::vector<IdleAnimationSettings>& rows,
                          float limit, bool reapply, float dt) {
    // During a blend or in an untagged state the choice is frozen, so an idle's length counts only
    // time spent in tagged states, and the frame counts toward the warning instead.
    if (animator_->IsInTransition(0) ||
        !animator_->GetCurrentAnimatorStateInfo(0).IsTag(IdleStateTag)) {
        choice.timer.Pause();
        CountTowardWarning(dt);
        return;
    }
    idleTagWarningTime = 0.0f;
    if (!choice.has || choice.timer.Expired()) {
        float length = 0.0f;
        const IdleAnimationSettings* row = DrawIdle(rows, limit, length, eng::Random::Global());
        // With no fitting row the choice stays empty, so the draw is tried again on the next
        // frame.
        if (!row) {
            ClearChoice(choice);
            animator_->SetInteger(IdleTypeParameter, 0);
        } else {
            choice.type = row->idleType;
            choice.has = true;
            choice.timer.Restart(length);
            animator_->SetInteger(IdleTypeParameter, choice.type);
        }
    } else if (reapply && shouldRestoreCombatIdle) {
        // Once, after the creature stood still again: the idle it had before it moved.
        shouldRestoreCombatIdle = false;
        animator_->SetInteger(IdleTypeParameter, choice.type);
    }
    // Undoes the pause left by a move, a blend or a reset before time is counted.
    choice.timer.Resume();
    choice.timer.Tick(dt);
}

void NpcAnimator::CountTowardWarning(float dt) {
    idleTagWarningTime += dt;
    // Short blends stay under the delay because moving or reaching a tagged state sets the count
    // back to 0.
    if (loggedMissingIdleTagWarning || idleTagWarningTime < idleTagWarningDelay) return;
    loggedMissingIdleTagWarning = true;
    eng::Log::Warning("NpcAnimator: base layer state for " + gameObject()->GetName() +
                      " is not tagged 'Idle'. Special idle switch is blocked.");
}
