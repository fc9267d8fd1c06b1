/*
 * Keeps one table, shared by the process, from each watched animator to the behaviours now inside
 * its states. Entering a state adds the behaviour and starts the end-of-frame loop if it is idle;
 * a normal exit, destruction or a forced exit takes it out again. The table is brought up to date
 * before a derived class's hook runs.
 */
#include "game/creatures/trackable_state_machine_behaviour.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/game_object.hpp"

namespace {
eng::RoutineHandle& LoopHandle() {
    static eng::RoutineHandle handle;
    return handle;
}

eng::Task<void> TrackingLoop() {
    // Tested before every wait, so the coroutine ends once the table is empty.
    while (TrackableStateMachineBehaviour::TrackedMachineCount() > 0) {
        co_await eng::WaitForEndOfFrame{};
        TrackableStateMachineBehaviour::CheckTrackedMachines();
    }
}
}  // namespace

TrackableStateMachineBehaviour::~TrackableStateMachineBehaviour() {
    // The table holds raw pointers, so a destroyed behaviour must not stay listed.
    Untrack();
}

void TrackableStateMachineBehaviour::OnStateEnter(eng::Animator& animator,
                                                  const eng::AnimatorStateInfo& stateInfo,
                                                  int layerIndex) {
    // Drops any earlier entry, so entering twice without an exit does not list the behaviour
    // twice.
    Untrack();
    trackedAnimator = &animator;
    Tracked& t = activeMap[&animator];
    t.animator = &animator;
    t.behaviours.push_back(this);
    // Comes after the entry is added, because the loop ends when it finds the table empty.
    EnsureLoop();
    OnTrackedStateEnter(animator, stateInfo, layerIndex);
}

void TrackableStateMachineBehaviour::OnStateExit(eng::Animator& animator,
                                                 const eng::AnimatorStateInfo& stateInfo,
                                                 int layerIndex) {
    Untrack();
    OnTrackedStateExit(animator, stateInfo, layerIndex);
}

void TrackableStateMachineBehaviour::Untrack() {
    for (auto it = activeMap.begin(); it != activeMap.end(); ++it) {
        auto& list = it->second.behaviours;
        if (std::find(list.begin(), list.end(), this) == list.end()) continue;
        std::erase(list, this);
        // An animator without behaviours would keep the loop alive. Erasing invalidates `it`, so
        // the function returns right after.
        if (list.empty()) activeMap.erase(it);
        return;
    }
}

bool TrackableStateMachineBehaviour::IsLoopRunning() {
    return LoopHandle().IsRunning();
}

void TrackableStateMachineBehaviour::EnsureLoop() {
    if (!LoopHandle().IsRunning()) LoopHandle() = eng::Routines::Start(TrackingLoop());
}

void TrackableStateMachineBehaviour::CheckTrackedMachines() {
    // Collected first and called after the scan, since a hook may enter or leave states and so
    // change the map being walked.
    std::vector<TrackableStateMachineBehaviour*> forced;
    for (auto it = activeMap.begin(); it != activeMap.end();) {
        const eng::Animator* a = it->second.animator.Get();
        const bool gone = !a || !a->enabled() || !a->gameObject()->activeInHierarchy();
        if (!gone) {
            ++it;
            continue;
        }
        forced.insert(forced.end(), it->second.behaviours.begin(), it->second.behaviours.end());
        it = activeMap.erase(it);
    }
    for (TrackableStateMachineBehaviour* b : forced)
        b->OnForcedExit();
}
