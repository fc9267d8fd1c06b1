#pragma once

#include <cstdint>

#include "engine/core/signal.hpp"
#include "game/creatures/trackable_state_machine_behaviour.hpp"

// Placed on death states. Raises `DeathAnimationStarted` when its state is entered and
// `DeathAnimationCompleted` once per entry: when the state's normalised time reaches 1, when
// the state is left before that (logged as an authoring error with the clips that were
// playing), or at the end of the frame in which its animator was disabled or deactivated.
class DeathStateNotifier : public TrackableStateMachineBehaviour {
  public:
    struct DeathAnimationEventArgs {
        eng::Animator* Animator = nullptr;
        int LayerIndex = -1;
        int32_t StateHash = 0;
    };
    using Event = eng::Signal<DeathStateNotifier&, const DeathAnimationEventArgs&>;
    static Event& DeathAnimationCompleted();
    static Event& DeathAnimationStarted();

    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                       int layerIndex) override;

    bool isDead = false;
    int trackedLayerIndex = -1;
    int32_t trackedStateHash = 0;

  protected:
    void OnTrackedStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                             int layerIndex) override;
    void OnTrackedStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                            int layerIndex) override;
    void OnForcedExit() override;

  private:
    void TriggerDeath(eng::Animator* animator, int layerIndex, int32_t stateHash);
};
