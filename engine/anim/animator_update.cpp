// Evaluation of an animator's layers: requests, time, transitions and behaviour callbacks.
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"

namespace eng {

// Steps the layers in index order and applies the pose once, after the last of them. A call made
// from inside a behaviour callback returns at once, because updateDepth_ is already above zero.
void Animator::Update(float deltaTime) {
    if (!controller_ || updateDepth_ > 0) return;
    // Written as a negated comparison so that NaN also becomes 0; `deltaTime < 0` would let it
    // through into the state times.
    if (!(deltaTime >= 0.0f)) deltaTime = 0.0f;
    // Unwinds the depth even when a behaviour throws, so the animator keeps running.
    struct Depth {
        Animator& a;
        explicit Depth(Animator& an) : a(an) { ++a.updateDepth_; }
        ~Depth() {
            // Emptied only as the outermost update ends, so what retired_ holds outlives the
            // callbacks running inside it.
            if (--a.updateDepth_ == 0) a.retired_.clear();
        }
    } depth(*this);
    const int generation = bindGeneration_;
    for (int l = 0; l < layerCount(); ++l)
        if (!StepLayer(l, deltaTime) || generation != bindGeneration_) return;
    ApplyPose();
}

// Runs the behaviours of one state; false when a callback rebound the animator (the caller
// then stops evaluating, as its layer data is gone).
bool Animator::Call(int layer, int state, float time, Phase phase) {
    if (state < 0) return true;
    const int generation = bindGeneration_;
    // Taken once, so every behaviour of the state sees the same values even if an earlier one
    // changes the layer.
    const AnimatorStateInfo info = InfoFor(layer, state, time);
    BehaviourList& list = behaviours_[layer][state];
    for (size_t i = 0; i < list.size(); ++i) {
        StateMachineBehaviour* b = list[i].get();
        switch (phase) {
            case Phase::Enter:
                b->OnStateEnter(*this, info, layer);
                break;
            case Phase::Update:
                b->OnStateUpdate(*this, info, layer);
                break;
            case Phase::Exit:
                b->OnStateExit(*this, info, layer);
                break;
        }
        // Checked before the loop condition touches `list` again, since a rebind invalidates that
        // reference.
        if (generation != bindGeneration_) return false;
    }
    return true;
}

// Order matters: request, pending enter, time, transitions, then updates. A step either completes
// the running transition or looks for a new one, so a layer that completes one here picks its next
// in a later update.
bool Animator::StepLayer(int l, float dt) {
    if (!ApplyRequest(l)) return false;
    if (layers_[l].enterPending) {
        layers_[l].enterPending = false;
        if (!Call(l, layers_[l].current, layers_[l].currentTime, Phase::Enter)) return false;
    }
    AdvanceTimes(l, dt);
    LayerState& s = layers_[l];
    if (s.inTransition) {
        if (s.transitionElapsed >= s.transitionDuration && !CompleteTransition(l)) return false;
    } else if (const AnimatorTransition* t = PickTransition(l)) {
        const AnimatorState& src = controller_->layers()[l].states[s.current];
        // Reset before the transition starts, so a trigger set again by an enter or exit callback
        // survives for a later update.
        ConsumeTriggers(*t);
        // A duration that is not fixed is a fraction of the source state's length: 0.25 of a
        // 2-second state gives 0.5 seconds.
        float seconds = t->hasFixedDuration ? t->duration : t->duration * src.length;
        if (!StartTransition(l, t->destination, seconds, t->offset, t->nameHash, t->fullPathHash,
                             t->userNameHash, t->anyState))
            return false;
    }
    LayerState& after = layers_[l];
    // Read before the first callback, so the second call still gets the state and time this step
    // evaluated.
    const int next = after.inTransition ? after.next : -1;
    const float nextTime = after.nextTime;
    if (!Call(l, after.current, after.currentTime, Phase::Update)) return false;
    return Call(l, next, nextTime, Phase::Update);
}

// State times are in loops, transition time in seconds. With dt 0.5, animator speed 1, state speed
// 2 and length 4, the state advances by 0.25 and the transition by 0.5. A negative animator speed
// counts as 0.
void Animator::AdvanceTimes(int l, float dt) {
    LayerState& s = layers_[l];
    const auto& states = controller_->layers()[l].states;
    const float step = dt * std::max(0.0f, speed);
    s.prevTime = s.currentTime;
    s.currentTime += step * states[s.current].speed / states[s.current].length;
    if (s.inTransition) {
        s.nextTime += step * states[s.next].speed / states[s.next].length;
        s.transitionElapsed += step;
    }
}

// A negative duration marks a direct switch, any other a cross-fade; an infinite time means that
// no start time was given.
bool Animator::ApplyRequest(int l) {
    if (!layers_[l].request) return true;
    Request r = *layers_[l].request;
    // Cleared before any callback runs, so a request made by a callback is kept for the next
    // update.
    layers_[l].request.reset();
    LayerState& s = layers_[l];
    if (r.duration < 0.0f) {
        // Without a start time, playing the state that already runs alone does nothing. During a
        // transition it instead drops the destination and re-enters the source at its present
        // time.
        if (std::isinf(r.time) && r.state == s.current && !s.inTransition) return true;
        float time = std::isinf(r.time) ? (r.state == s.current ? s.currentTime : 0.0f) : r.time;
        return SwitchTo(l, r.state, time);
    }
    // A cross-fade first enters or settles the current state, then fades from it.
    if (s.enterPending) {
        s.enterPending = false;
        if (!Call(l, s.current, s.currentTime, Phase::Enter)) return false;
    }
    // A running fade is cut short: its destination becomes the current state, and the new fade
    // starts from there.
    if (layers_[l].inTransition && !CompleteTransition(l)) return false;
    const LayerState& settled = layers_[l];
    const AnimatorState& src = controller_->layers()[l].states[settled.current];
    const AnimatorState& dst = controller_->layers()[l].states[r.state];
    float seconds = r.fixedDuration ? r.duration : r.duration * src.length;
    float offset = std::isinf(r.time) ? 0.0f : r.time;
    return StartTransition(l, r.state, seconds, offset, HashString(src.name + " -> " + dst.name),
                           HashString(src.fullPath + " -> " + dst.fullPath), 0, false);
}

// Leaves whatever the layer evaluates and enters `state` directly. A state that was never
// entered (a Play before the first update) is not exited either.
bool Animator::SwitchTo(int l, int state, float time) {
    // Exits run first, destination before source, and `current` changes only after both, so the
    // exit callbacks still find the old state there.
    LayerState& s = layers_[l];
    if (s.inTransition) {
        s.inTransition = false;
        if (!Call(l, s.next, s.nextTime, Phase::Exit)) return false;
    }
    const bool entered = !layers_[l].enterPending;
    if (entered && !Call(l, layers_[l].current, layers_[l].currentTime, Phase::Exit)) return false;
    LayerState& n = layers_[l];
    n.current = state;
    n.currentTime = n.prevTime = time;
    n.enterPending = false;
    return Call(l, state, time, Phase::Enter);
}

bool Animator::StartTransition(int l, int destination, float durationSeconds, float offset,
                               int32_t nameHash, int32_t fullPathHash, int32_t userNameHash,
                               bool anyState) {
    // Without a duration the source exits before the destination enters. A timed transition enters
    // the destination now and exits the source on completion, so both are evaluated in between.
    if (durationSeconds <= 0.0f) return SwitchTo(l, destination, offset);
    LayerState& s = layers_[l];
    s.inTransition = true;
    s.next = destination;
    s.nextTime = offset;
    s.transitionElapsed = 0.0f;
    s.transitionDuration = durationSeconds;
    s.transitionNameHash = nameHash;
    s.transitionFullPathHash = fullPathHash;
    s.transitionUserNameHash = userNameHash;
    s.transitionAnyState = anyState;
    return Call(l, destination, offset, Phase::Enter);
}

bool Animator::CompleteTransition(int l) {
    LayerState& s = layers_[l];
    // Saved because the exit callback, which runs after the layer has moved on, must report the
    // source and its last time.
    const int source = s.current;
    const float sourceTime = s.currentTime;
    s.current = s.next;
    // The destination keeps the time it gained during the fade: one that reached 0.25 carries on
    // from 0.25.
    s.currentTime = s.prevTime = s.nextTime;
    s.next = -1;
    s.nextTime = 0.0f;
    s.inTransition = false;
    s.transitionNameHash = s.transitionFullPathHash = s.transitionUserNameHash = 0;
    return Call(l, source, sourceTime, Phase::Exit);
}

// The first match wins, with any-state transitions tried before the state's own. Exit times are
// not consulted for any-state transitions.
const AnimatorTransition* Animator::PickTransition(int l) const {
    const AnimatorControllerLayer& layer = controller_->layers()[l];
    const LayerState& s = layers_[l];
    for (const AnimatorTransition& t : layer.anyStateTransitions) {
        if (t.destination == s.current && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t)) return &t;
    }
    const AnimatorState& st = layer.states[s.current];
    for (const AnimatorTransition& t : st.transitions)
        if ((!t.hasExitTime || ExitTimeReached(t, s, st)) && ConditionsHold(t)) return &t;
    return nullptr;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, const LayerState& s,
                               const AnimatorState& st) const {
    // Stays true once passed, so conditions that become true later can still start the transition.
    if (!st.loop) return s.currentTime >= t.exitTime;
    // An exit time of 1 or more is an absolute point: 2.5 is reached halfway through the third
    // loop.
    float point = t.exitTime;
    if (t.exitTime < 1.0f) {
        // Reached once per loop: the latest k + exitTime not after the current time.
        point = std::floor(s.currentTime - t.exitTime) + t.exitTime;
        // At time 0.5 with exitTime 0.75 the formula gives -0.25, which is raised to 0.75 and so
        // still lies ahead.
        if (point < t.exitTime) point = t.exitTime;
    }
    // True only in the update that crosses the point: from 1.7 to 1.8 with exitTime 0.75, the
    // point is 1.75.
    return s.prevTime < point && point <= s.currentTime;
}

// All conditions must hold; an empty list passes, which lets a transition depend on exit time
// alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    using M = AnimatorConditionMode;
    using PT = AnimatorControllerParameterType;
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = values_[c.parameter];
        const PT type = controller_->parameters()[c.parameter].type;
        const float number = type == PT::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case M::If:
                ok = v.b;
                break;
            case M::IfNot:
                ok = !v.b;
                break;
            case M::Greater:
                ok = number > c.threshold;
                break;
            case M::Less:
                ok = number < c.threshold;
                break;
            case M::Equals:
                // The threshold is a float, so it is rounded to the nearest integer before
                // comparing: 2.9999 matches 3.
                ok = v.i == static_cast<int>(std::lround(c.threshold));
                break;
            case M::NotEqual:
                ok = v.i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Bool parameters used as conditions keep their value; only triggers are reset.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (controller_->parameters()[c.parameter].type == AnimatorControllerParameterType::Trigger)
            values_[c.parameter].b = false;
}

}  // namespace eng
