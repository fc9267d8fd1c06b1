/*
 * Withdraws a one-shot idle request once the animator has a different state coming next.
 */
#include "game/creatures/one_shot_idle.hpp"

#include "engine/anim/animator.hpp"

void OneShotIdle::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                                int layerIndex) {
    const eng::AnimatorStateInfo next = animator.GetNextAnimatorStateInfo(layerIndex);
    if (next.fullPathHash == 0 || next.fullPathHash == stateInfo.fullPathHash) return;
    // A request for another idle made in the meantime is left alone.
    if (animator.GetInteger(IdleTypeParameter) == idleType)
        animator.SetInteger(IdleTypeParameter, 0);
}
