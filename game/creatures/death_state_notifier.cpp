/*
 * Reduces the ways a death state can end to one completion signal per entry. Entering re-arms the
 * notifier; the update, exit and forced exit paths then meet in TriggerDeath, which passes the
 * first and drops the rest. Both signals are shared by all notifiers, so listeners tell creatures
 * apart by the arguments.
 */
#include "game/creatures/death_state_notifier.hpp"

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"

namespace {
constexpr const char* kEarlyExitText = "Преждевременный выход из анимации смерти (";
// Advises checking that AnyState lists its transitions into death after all others. Otherwise
// death may be entered first and left at once, before it has finished and the mesh can be baked.
constexpr const char* kEarlyExitAdvice =
    "). Проверить - находятся ли переходы в состояния смерти после всех остальных состояний в "
    "очереди у AnyState (необходимо, чтобы при одновременной возможности перейти в смерть и "
    "что-либо ещё, не происходил вначале переход в смерть. Т.к. далее сразу произойдёт выход из "
    "смерти. А это неприемлемо т.к. нужно дождаться окончания смерти и запечь меш";
}  // namespace

DeathStateNotifier::Event& DeathStateNotifier::DeathAnimationCompleted() {
    static Event e;
    return e;
}

DeathStateNotifier::Event& DeathStateNotifier::DeathAnimationStarted() {
    static Event e;
    return e;
}

void DeathStateNotifier::OnTrackedStateEnter(eng::Animator& animator,
                                             const eng::AnimatorStateInfo& stateInfo,
                                             int layerIndex) {
    // Without this reset a second death through the same notifier would never complete.
    isDead = false;
    trackedLayerIndex = layerIndex;
    // Kept because OnForcedExit receives no state information.
    trackedStateHash = stateInfo.fullPathHash;
    DeathAnimationStarted().Emit(*this, {&animator, layerIndex, stateInfo.fullPathHash});
}

void DeathStateNotifier::OnStateUpdate(eng::Animator& animator,
                                       const eng::AnimatorStateInfo& stateInfo, int layerIndex) {
    // This can hold on many updates while the state stays active; isDead drops the repeats.
    if (stateInfo.normalizedTime >= 1.0f)
        TriggerDeath(&animator, layerIndex, stateInfo.fullPathHash);
}

void DeathStateNotifier::OnTrackedStateExit(eng::Animator& animator,
                                            const eng::AnimatorStateInfo& stateInfo,
                                            int layerIndex) {
    if (isDead) return;
    eng::Log::Error(std::string(kEarlyExitText) + animator.gameObject()->GetName() +
                    kEarlyExitAdvice);
    for (const auto& clip : animator.GetCurrentAnimatorClipInfo(0))
        eng::Log::Error("Cur clip name = " + clip.clipName);
    for (const auto& clip : animator.GetNextAnimatorClipInfo(0))
        eng::Log::Error("Next clip name = " + clip.clipName);
    // An early exit still completes the death, so listeners waiting for the signal are not left
    // hanging.
    TriggerDeath(&animator, layerIndex, stateInfo.fullPathHash);
}

void DeathStateNotifier::OnForcedExit() {
    TriggerDeath(TrackedAnimator(), trackedLayerIndex, trackedStateHash);
}

void DeathStateNotifier::TriggerDeath(eng::Animator* animator, int layerIndex, int32_t stateHash) {
    if (isDead) return;
    // Set before emitting, so a listener that makes the state exit cannot raise the signal again.
    isDead = true;
    DeathAnimationCompleted().Emit(*this, {animator, layerIndex, stateHash});
}
