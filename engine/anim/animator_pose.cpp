// Playback of an animator's clips: binding curve paths to child parts, sampling the evaluated
// states, blending transitions and layers, and writing the result onto the parts.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"

namespace eng {
namespace {
// The mask is a uint8_t, so enumerator values must stay below 8 or their bit is lost.
constexpr uint8_t Bit(ClipProperty p) {
    return static_cast<uint8_t>(1u << static_cast<unsigned>(p));
}

// Where in the clip a state at normalised time `t` is.
float ClipTime(const AnimatorState& st, float t) {
    // A looping state wraps: 2.25 becomes 0.25, and -0.25 becomes 0.75. Otherwise the time holds
    // at the ends, so 1.7 becomes 1.
    if (st.loop)
        t -= std::floor(t);
    else
        t = std::clamp(t, 0.0f, 1.0f);
    // Scales by the clip's own length, not the state's. A state with an authored length of 2
    // playing a 1 second clip is at 0.5 s of the clip when `t` is 0.5. The state must have a
    // motion.
    return t * st.motion->length();
}

// The child at `path` below `from`; a "*" segment tries every child in sibling order.
Transform* FindPart(const Transform* from, std::string_view path) {
    // "Body/Arm" splits into "Body" and "Arm"; without a slash the whole path is the head and the
    // rest is empty, which ends the search at that level.
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    for (Transform* c : from->children()) {
        if (head != "*" && c->gameObject()->GetName() != head) continue;
        if (rest.empty()) return c;
        if (Transform* found = FindPart(c, rest)) return found;
        // A named segment commits to the first child of that name, even if the rest of the path is
        // not below it. Only "*" goes on to the next sibling.
        if (head != "*") return nullptr;
    }
    return nullptr;
}

// Exact comparison without a tolerance, so that WritePose skips only writes that would change
// nothing.
bool Same(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool Same(Quat a, Quat b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
}  // namespace

// Moves `a` towards `b` in the channels of the mask only; 0 keeps `a` and 1 gives `b`. The
// position and scale lerps do not clamp, so callers pass `w` within 0 to 1. It leaves a.driven for
// the caller to update.
void Animator::Blend(PartPose& a, const PartPose& b, float w, uint8_t channels) {
    if (channels & Bit(ClipProperty::Position))
        a.position = LerpUnclamped(a.position, b.position, w);
    if (channels & Bit(ClipProperty::Rotation)) a.rotation = Quat::Slerp(a.rotation, b.rotation, w);
    if (channels & Bit(ClipProperty::Scale)) a.scale = LerpUnclamped(a.scale, b.scale, w);
}

// Finds or creates the target for a path, or returns -1 when no child matches. The rest pose is
// captured when the target is created, before this animator has written to the part through it.
// Targets are appended, so indices held in bindings stay valid.
int Animator::TargetFor(const std::string& path) {
    for (size_t i = 0; i < poseTargets_.size(); ++i)
        if (poseTargets_[i].path == path) return static_cast<int>(i);
    Transform* found = FindPart(transform(), path);
    if (!found) return -1;
    PoseTarget t;
    t.transform = found;
    t.path = path;
    t.restPosition = found->localPosition();
    t.restRotation = found->localRotation();
    t.restScale = found->localScale();
    poseTargets_.push_back(std::move(t));
    return static_cast<int>(poseTargets_.size()) - 1;
}

// Bindings run parallel to the clip's curves and are stored per clip, so states that share a clip
// share them.
const std::vector<int>& Animator::BindingsFor(const AnimatorState& state) {
    const AnimationClip& clip = *state.motion;
    auto it = clipBindings_.find(&clip);
    if (it != clipBindings_.end()) return it->second;
    std::vector<int> bindings;
    bindings.reserve(clip.curves().size());
    for (const ClipCurve& c : clip.curves()) {
        int target = TargetFor(c.path);
        if (target < 0)
            Log::Error("Animation clip '" + clip.source() + "' of state '" + state.fullPath +
                       "': no child '" + c.path + "' under '" + GetName() + "'");
        // A missing part is kept as -1 to preserve the curve order. Being stored, it also keeps
        // the error from being logged again on each use of the bindings.
        bindings.push_back(target);
    }
    return clipBindings_.emplace(&clip, std::move(bindings)).first->second;
}

// A part destroyed under the animator (a model swapped for another) is looked up again by its
// path; the new part's own pose becomes its rest pose.
void Animator::RefreshTargets() {
    for (PoseTarget& t : poseTargets_) {
        if (t.lost || t.transform) continue;
        Transform* found = FindPart(transform(), t.path);
        if (!found || !found->gameObject() || found->gameObject()->IsDestroyRequested()) {
            // Stops further searches for this path. The target keeps its slot, so the indices in
            // the bindings do not shift.
            t.lost = true;
            continue;
        }
        t.transform = found;
        t.restPosition = found->localPosition();
        t.restRotation = found->localRotation();
        t.restScale = found->localScale();
    }
}

// Sizes the buffer to the current targets and clears the driven marks, so it has to run before
// SampleState writes into that buffer.
void Animator::RestPose(std::vector<PartPose>& out) const {
    out.resize(poseTargets_.size());
    for (size_t i = 0; i < poseTargets_.size(); ++i) {
        const PoseTarget& t = poseTargets_[i];
        out[i] = PartPose{t.restPosition, t.restRotation, t.restScale, 0};
    }
}

// Overwrites only the channels its curves drive, on top of what `out` holds. With no state or no
// motion it changes nothing, which leaves the rest pose from RestPose. `out` must already cover
// each bound target.
void Animator::SampleState(int layer, int state, float time, std::vector<PartPose>& out) {
    if (state < 0) return;
    const AnimatorState& st = controller_->layers()[layer].states[state];
    if (!st.motion) return;
    const std::vector<int>& bindings = BindingsFor(st);
    const float t = ClipTime(st, time);
    const auto& curves = st.motion->curves();
    for (size_t i = 0; i < curves.size(); ++i) {
        const int target = bindings[i];
        if (target < 0) continue;
        const ClipCurve& c = curves[i];
        const Vec3 v = c.curve.Sample(t);
        PartPose& p = out[static_cast<size_t>(target)];
        const PoseTarget& rest = poseTargets_[static_cast<size_t>(target)];
        // Relative curves are offsets from the rest pose: added for position, applied after the
        // rest rotation in the part's own frame, and multiplied per axis for scale, so a rest
        // scale of 2 with a curve value of 1.5 gives 3.
        switch (c.property) {
            case ClipProperty::Position:
                p.position = c.relative ? rest.restPosition + v : v;
                break;
            case ClipProperty::Rotation:
                p.rotation = c.relative ? rest.restRotation * Quat::Euler(v) : Quat::Euler(v);
                break;
            case ClipProperty::Scale:
                p.scale = c.relative ? Vec3{rest.restScale.x * v.x, rest.restScale.y * v.y,
                                            rest.restScale.z * v.z}
                                     : v;
                break;
        }
        p.driven |= Bit(curves[i].property);
    }
}

// The layer's pose: its current state's, faded into the next state's while a transition runs.
// Channels neither state drives keep the rest pose and stay unmarked.
void Animator::SampleLayer(int l, std::vector<PartPose>& out, std::vector<PartPose>& scratch) {
    const LayerState& s = layers_[l];
    const int next = s.inTransition ? s.next : -1;
    RestPose(out);
    SampleState(l, s.current, s.currentTime, out);
    if (next < 0) return;
    RestPose(scratch);
    SampleState(l, next, s.nextTime, scratch);
    // 0.1 s into a 0.4 s transition gives 0.25. A duration of zero would divide by zero, so it
    // counts as finished and shows the next state in full.
    const float w = s.transitionDuration > 0.0f
                        ? std::clamp(s.transitionElapsed / s.transitionDuration, 0.0f, 1.0f)
                        : 1.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        // The union of both masks: a channel that only one state drives fades to or from the rest
        // pose, which is what the other buffer holds there.
        const uint8_t channels = out[i].driven | scratch[i].driven;
        Blend(out[i], scratch[i], w, channels);
        out[i].driven = channels;
    }
}

void Animator::ApplyPose() {
    if (!controller_ || !controller_->hasMotions() || layers_.empty()) return;
    RefreshTargets();
    // Bind first: binding may add targets, and every buffer is sized after it.
    for (int l = 0; l < layerCount(); ++l) {
        // `next` is used as an index only during a transition.
        const LayerState& s = layers_[l];
        const auto& states = controller_->layers()[l].states;
        if (states[s.current].motion) BindingsFor(states[s.current]);
        if (s.inTransition && states[s.next].motion) BindingsFor(states[s.next]);
    }
    // The first layer is the base and is taken in full, without looking at its weight.
    // scratchPose_ is needed only within one SampleLayer call, so all layers can share it.
    SampleLayer(0, pose_, scratchPose_);
    for (int l = 1; l < layerCount(); ++l) {
        const float w = std::clamp(layers_[l].weight, 0.0f, 1.0f);
        if (w <= 0.0f) continue;
        // Layers are blended in order onto the result so far, and only in the channels they drive.
        // With a base value of 0, a layer at 10 and then one at 20, both at weight 0.5, give 5 and
        // then 12.5.
        SampleLayer(l, layerPose_, scratchPose_);
        for (size_t i = 0; i < layerPose_.size(); ++i)
            Blend(pose_[i], layerPose_[i], w, layerPose_[i].driven);
    }
    WritePose();
}

// Writes undriven channels too, as pose_ holds their rest values. Parts return to rest when no
// state drives them, and a change made elsewhere to a bound part's local pose is replaced here.
void Animator::WritePose() {
    for (size_t i = 0; i < poseTargets_.size() && i < pose_.size(); ++i) {
        Transform* tr = poseTargets_[i].transform.Get();
        // A target whose part is gone and was not found again is skipped.
        if (!tr) continue;
        const PartPose& p = pose_[i];
        if (!Same(tr->localPosition(), p.position)) tr->SetLocalPosition(p.position);
        if (!Same(tr->localRotation(), p.rotation)) tr->SetLocalRotation(p.rotation);
        if (!Same(tr->localScale(), p.scale)) tr->SetLocalScale(p.scale);
    }
}

}  // namespace eng
