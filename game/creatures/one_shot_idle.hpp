#pragma once

#include "engine/anim/state_machine_behaviour.hpp"

// Placed on one-shot idle states: once the layer is leaving the state, an "idleType" still
// asking for this idle is set back to 0, so the idle does not start again.
class OneShotIdle : public eng::StateMachineBehaviour {
  public:
    static constexpr const char* IdleTypeParameter = "idleType";

    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                       int layerIndex) override;

    int idleType = 1;
};
