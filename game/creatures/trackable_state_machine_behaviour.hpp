#pragma once

#include <map>
#include <vector>

#include "engine/anim/state_machine_behaviour.hpp"
#include "engine/scene/object.hpp"

namespace eng {
class Animator;
}

// A state behaviour that always learns that its state was left: by the animator's own exit,
// or, when its animator is disabled or its object deactivated while inside the state (which
// ends the state without an exit), through `OnForcedExit` at the very end of that frame. One
// loop for the process watches every animator with a behaviour inside one of its states; it
// runs while there is one and starts again with the next tracked enter.
class TrackableStateMachineBehaviour : public eng::StateMachineBehaviour {
  public:
    ~TrackableStateMachineBehaviour() override;

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                      int layerIndex) final;
    void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                     int layerIndex) final;

    eng::Animator* TrackedAnimator() const { return trackedAnimator.Get(); }
    static size_t TrackedMachineCount() { return activeMap.size(); }
    static bool IsLoopRunning();
    // The loop's check: forced exits for every tracked animator that is gone, disabled or
    // inactive in the scene, which then stops being tracked.
    static void CheckTrackedMachines();

  protected:
    virtual void OnTrackedStateEnter(eng::Animator& animator,
                                     const eng::AnimatorStateInfo& stateInfo, int layerIndex) = 0;
    virtual void OnTrackedStateExit(eng::Animator& animator,
                                    const eng::AnimatorStateInfo& stateInfo, int layerIndex) = 0;
    virtual void OnForcedExit() = 0;

  private:
    struct Tracked {
        eng::Ref<eng::Animator> animator;
        std::vector<TrackableStateMachineBehaviour*> behaviours;
    };
    void Untrack();
    static void EnsureLoop();

    eng::Ref<eng::Animator> trackedAnimator;
    static inline std::map<const eng::Animator*, Tracked> activeMap;
};
