/*
 * Keeps the animator's records: the registry of live animators, parameter values, per-layer state
 * and queued play requests. Assigning a controller leads to Rebind, where ResetState builds
 * values_ and layers_ in the order of the controller's parameters and layers, and MakeBehaviours
 * then creates the state behaviours. The accessors use those shared indices after ParamIndex or
 * ValidLayer has checked the name, hash or layer, so a bad one ends in a warning and a neutral
 * result. Play and CrossFade only store a request in the layer's record, so nothing changes state
 * until the next update. A controller has to be assigned before parameters are set, as a rebind
 * puts them back to their defaults.
 */
#include "engine/anim/animator.hpp"

#include <cmath>

#include "engine/core/log.hpp"

namespace eng {
namespace {
// Log texts.
constexpr const char* kPrefix = "Animator '";
constexpr const char* kNoController = "': no controller is assigned";
constexpr const char* kNoParameter = "': parameter '";
constexpr const char* kDoesNotExist = "' does not exist";
constexpr const char* kNoLayer = "': layer ";
constexpr const char* kNoState = "': state '";
constexpr const char* kBadBehaviour = "': cannot make a behaviour of state '";

using PT = AnimatorControllerParameterType;

// Live animators; destroyed ones leave a null slot that is compacted between iterations.
struct AnimatorRegistry {
    std::vector<Animator*> items;
    // Counts nested ForEach calls; slots may only be moved when it is back at 0.
    int iterating = 0;
    bool holes = false;
};
AnimatorRegistry& Registry() {
    static AnimatorRegistry r;
    return r;
}

// A clip file's own name; a bare clip name as authored.
const std::string& ClipName(const AnimatorState& st) {
    return st.motion ? st.motion->name() : st.clip;
}

std::string HashLabel(int32_t hash) {
    return "#" + std::to_string(hash);
}
}  // namespace

Animator::Animator() {
    auto& r = Registry();
    registryIndex_ = r.items.size();
    r.items.push_back(this);
}

Animator::~Animator() {
    auto& r = Registry();
    if (registryIndex_ < r.items.size() && r.items[registryIndex_] == this) {
        // The slot is emptied, not erased, because a ForEach may be walking the vector by index,
        // and erasing would shift the next animator past it.
        r.items[registryIndex_] = nullptr;
        r.holes = true;
    }
}

void Animator::ForEach(const std::function<void(Animator&)>& fn) {
    auto& r = Registry();
    // A guard object does the counting so that it is undone even when fn throws. The outermost
    // call compacts: [A, null, C] becomes [A, C], and C's registryIndex_ goes from 2 to 1, which
    // its destructor needs to find its slot.
    struct Iterating {
        AnimatorRegistry& reg;
        explicit Iterating(AnimatorRegistry& rr) : reg(rr) { ++reg.iterating; }
        ~Iterating() {
            if (--reg.iterating > 0 || !reg.holes) return;
            std::erase(reg.items, nullptr);
            for (size_t i = 0; i < reg.items.size(); ++i)
                reg.items[i]->registryIndex_ = i;
            reg.holes = false;
        }
    } guard(r);
    // Indexing and reading the size anew each time keeps this valid when fn creates animators and
    // the vector reallocates; the new ones are visited in the same pass.
    for (size_t i = 0; i < r.items.size(); ++i)
        if (Animator* a = r.items[i]) fn(*a);
}

void Animator::SetRuntimeAnimatorController(AnimatorControllerPtr controller) {
    // Assigning the same controller again must not restart the layers or clear the parameters.
    if (controller == controller_) return;
    controller_ = std::move(controller);
    Rebind();
}

void Animator::SetAvatar(AvatarPtr avatar) {
    if (avatar == avatar_) return;
    avatar_ = std::move(avatar);
    Rebind();
}

void Animator::Rebind() {
    // A behaviour may be what called this, from inside an update. Its list is then moved to
    // retired_ so that the object outlives its own running method; outside an update the clear
    // below destroys the lists.
    for (auto& layer : behaviours_)
        for (auto& state : layer)
            if (updateDepth_ > 0) retired_.push_back(std::move(state));
    behaviours_.clear();
    clipBindings_.clear();
    // The targets stay, since they hold the rest poses taken at first binding; only the lost mark
    // goes, so that the parts can be looked for again.
    for (auto& t : poseTargets_)
        t.lost = false;
    ResetState();
    if (controller_) MakeBehaviours();
}

void Animator::ResetState() {
    ++bindGeneration_;
    warned_.clear();
    values_.clear();
    layers_.clear();
    if (!controller_) return;
    // Values are stored in the controller's parameter order, so one index from FindParameter
    // serves both lists. All three fields are filled, and the typed accessors pick the one they
    // need.
    for (auto& p : controller_->parameters()) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        values_.push_back(v);
    }
    for (auto& l : controller_->layers()) {
        LayerState s;
        s.current = l.defaultState;
        s.weight = l.defaultWeight;
        s.enterPending = true;
        layers_.push_back(s);
    }
}

void Animator::MakeBehaviours() {
    auto& layers = controller_->layers();
    // Sized to match the controller's layers and states even where a state has no behaviours, so
    // [layer][state] can be indexed directly. A behaviour that cannot be made is logged and left
    // out, and the others keep their authored order.
    behaviours_.resize(layers.size());
    for (size_t li = 0; li < layers.size(); ++li) {
        behaviours_[li].resize(layers[li].states.size());
        for (size_t si = 0; si < layers[li].states.size(); ++si) {
            const AnimatorState& st = layers[li].states[si];
            for (auto& spec : st.behaviours) {
                std::string error;
                auto b = StateBehaviourRegistry::Get().Create(spec.type, spec.fields, error);
                if (b)
                    behaviours_[li][si].push_back(std::move(b));
                else
                    Log::Error(kPrefix + GetName() + kBadBehaviour + st.fullPath + "' of '" +
                               controller_->source() + "': " + error);
            }
        }
    }
}

// States and parameters restart; the behaviour instances are kept.
void Animator::OnDisable() {
    if (!keepAnimatorStateOnDisable && controller_) ResetState();
}

// ---- parameters ----------------------------------------------------------------------------

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
    static const std::vector<AnimatorControllerParameter> none;
    return controller_ ? controller_->parameters() : none;
}

bool Animator::HasParameter(int32_t nameHash) const {
    return controller_ && controller_->FindParameter(nameHash) >= 0;
}

bool Animator::HasParameter(int32_t nameHash, AnimatorControllerParameterType type) const {
    if (!controller_) return false;
    int i = controller_->FindParameter(nameHash);
    return i >= 0 && controller_->parameters()[i].type == type;
}

void Animator::Warn(const std::string& key, const std::string& message) const {
    // The insert succeeds only for a new key, so a repeated mistake in a per-frame call logs once
    // until ResetState empties the set.
    if (warned_.insert(key).second) Log::Warning(message);
}

// The index of the parameter, or -1 after a warning. `flagKinds` accepts bools and triggers.
int Animator::ParamIndex(int32_t hash, std::string_view name, PT want, bool flagKinds) const {
    if (!controller_) {
        Warn("controller", kPrefix + GetName() + kNoController);
        return -1;
    }
    int i = controller_->FindParameter(hash);
    // A missing parameter takes the wanted type here, so that it skips the type lookup and gets
    // the "does not exist" warning below. For a found one, GetBool on a trigger passes through
    // flagKinds, while GetFloat on an int fails and warns.
    PT type = i >= 0 ? controller_->parameters()[i].type : want;
    bool fits = type == want || (flagKinds && (type == PT::Bool || type == PT::Trigger));
    if (i >= 0 && fits) return i;
    const std::string label = name.empty() ? HashLabel(hash) : std::string(name);
    if (i < 0) {
        Warn("p" + label, kPrefix + GetName() + kNoParameter + label + kDoesNotExist);
        return -1;
    }
    Warn("t" + label + ParameterTypeName(want), kPrefix + GetName() + kNoParameter + label +
                                                    "' is a " + ParameterTypeName(type) +
                                                    ", not a " + ParameterTypeName(want));
    return -1;
}

float Animator::GetFloat(std::string_view name) const {
    int i = ParamIndex(HashString(name), name, PT::Float, false);
    // ParamIndex has already warned when i is negative; the getters answer with a neutral value
    // and the setters do nothing.
    return i < 0 ? 0.0f : values_[i].f;
}
float Animator::GetFloat(int32_t id) const {
    int i = ParamIndex(id, {}, PT::Float, false);
    return i < 0 ? 0.0f : values_[i].f;
}
void Animator::SetFloat(std::string_view name, float value) {
    int i = ParamIndex(HashString(name), name, PT::Float, false);
    if (i >= 0) values_[i].f = value;
}
void Animator::SetFloat(int32_t id, float value) {
    int i = ParamIndex(id, {}, PT::Float, false);
    if (i >= 0) values_[i].f = value;
}
int Animator::GetInteger(std::string_view name) const {
    int i = ParamIndex(HashString(name), name, PT::Int, false);
    return i < 0 ? 0 : values_[i].i;
}
int Animator::GetInteger(int32_t id) const {
    int i = ParamIndex(id, {}, PT::Int, false);
    return i < 0 ? 0 : values_[i].i;
}
void Animator::SetInteger(std::string_view name, int value) {
    int i = ParamIndex(HashString(name), name, PT::Int, false);
    if (i >= 0) values_[i].i = value;
}
void Animator::SetInteger(int32_t id, int value) {
    int i = ParamIndex(id, {}, PT::Int, false);
    if (i >= 0) values_[i].i = value;
}
bool Animator::GetBool(std::string_view name) const {
    int i = ParamIndex(HashString(name), name, PT::Bool, true);
    return i >= 0 && values_[i].b;
}
bool Animator::GetBool(int32_t id) const {
    int i = ParamIndex(id, {}, PT::Bool, true);
    return i >= 0 && values_[i].b;
}
void Animator::SetBool(std::string_view name, bool value) {
    // flagKinds is false here, so a trigger can be read as a bool but not written as one.
    int i = ParamIndex(HashString(name), name, PT::Bool, false);
    if (i >= 0) values_[i].b = value;
}
void Animator::SetBool(int32_t id, bool value) {
    int i = ParamIndex(id, {}, PT::Bool, false);
    if (i >= 0) values_[i].b = value;
}
void Animator::SetTrigger(std::string_view name) {
    int i = ParamIndex(HashString(name), name, PT::Trigger, false);
    // Triggers share the b field with bools, which is why GetBool can read them.
    if (i >= 0) values_[i].b = true;
}
void Animator::SetTrigger(int32_t id) {
    int i = ParamIndex(id, {}, PT::Trigger, false);
    if (i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    int i = ParamIndex(HashString(name), name, PT::Trigger, false);
    if (i >= 0) values_[i].b = false;
}
void Animator::ResetTrigger(int32_t id) {
    int i = ParamIndex(id, {}, PT::Trigger, false);
    if (i >= 0) values_[i].b = false;
}

// ---- layers and states -----------------------------------------------------------------------

bool Animator::ValidLayer(int layer) const {
    // layers_ is empty without a controller, so passing this test also means controller_ can be
    // dereferenced.
    if (layer >= 0 && layer < layerCount()) return true;
    if (!controller_)
        Warn("controller", kPrefix + GetName() + kNoController);
    else
        Warn("l" + std::to_string(layer),
             kPrefix + GetName() + kNoLayer + std::to_string(layer) + kDoesNotExist);
    return false;
}

std::string Animator::GetLayerName(int layer) const {
    return ValidLayer(layer) ? controller_->layers()[layer].name : std::string();
}

int Animator::GetLayerIndex(std::string_view name) const {
    for (int i = 0; i < layerCount(); ++i)
        if (controller_->layers()[i].name == name) return i;
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return ValidLayer(layer) ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (ValidLayer(layer)) layers_[layer].weight = weight;
}

bool Animator::HasState(int layer, int32_t stateHash) const {
    // Checks the range itself rather than through ValidLayer, since FindLayerFor uses it as a
    // silent probe.
    return layer >= 0 && layer < layerCount() &&
           controller_->layers()[layer].FindState(stateHash) >= 0;
}

AnimatorStateInfo Animator::InfoFor(int layer, int state, float time) const {
    AnimatorStateInfo info;
    if (state < 0) return info;
    const AnimatorState& st = controller_->layers()[layer].states[state];
    info.fullPathHash = st.fullPathHash;
    info.shortNameHash = st.nameHash;
    info.tagHash = st.tagHash;
    info.normalizedTime = time;
    info.length = st.length;
    info.speed = st.speed;
    info.loop = st.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer)) return {};
    const LayerState& s = layers_[layer];
    return InfoFor(layer, s.current, s.currentTime);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer)) return {};
    const LayerState& s = layers_[layer];
    return s.inTransition ? InfoFor(layer, s.next, s.nextTime) : AnimatorStateInfo{};
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    AnimatorTransitionInfo info;
    if (!ValidLayer(layer) || !layers_[layer].inTransition) return info;
    const LayerState& s = layers_[layer];
    info.nameHash = s.transitionNameHash;
    info.fullPathHash = s.transitionFullPathHash;
    info.userNameHash = s.transitionUserNameHash;
    info.duration = s.transitionDuration;
    // The share of the transition that is done: 0.1 elapsed of 0.4 gives 0.25. A zero duration
    // counts as finished, which avoids dividing by it.
    info.normalizedTime =
        s.transitionDuration > 0 ? s.transitionElapsed / s.transitionDuration : 1.0f;
    info.anyState = s.transitionAnyState;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return ValidLayer(layer) && layers_[layer].inTransition;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    if (!ValidLayer(layer)) return {};
    const LayerState& s = layers_[layer];
    const AnimatorState& st = controller_->layers()[layer].states[s.current];
    if (st.clip.empty()) return {};
    // The outgoing clip keeps what the incoming one has not gained: at 0.1 of 0.4 this is 0.75,
    // and GetNextAnimatorClipInfo gives 0.25.
    float w = s.inTransition && s.transitionDuration > 0
                  ? 1.0f - s.transitionElapsed / s.transitionDuration
                  : 1.0f;
    return {{ClipName(st), w}};
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) const {
    if (!ValidLayer(layer) || !layers_[layer].inTransition) return {};
    const LayerState& s = layers_[layer];
    const AnimatorState& st = controller_->layers()[layer].states[s.next];
    if (st.clip.empty()) return {};
    float w = s.transitionDuration > 0 ? s.transitionElapsed / s.transitionDuration : 1.0f;
    return {{ClipName(st), w}};
}

// ---- play requests --------------------------------------------------------------------------

int Animator::FindLayerFor(int32_t stateHash, int layer, const std::string& label) const {
    if (!controller_) {
        Warn("controller", kPrefix + GetName() + kNoController);
        return -1;
    }
    // A given layer is the only one searched; a negative one takes the first layer holding the
    // state. An invalid layer returns at once because ValidLayer has already warned.
    if (layer >= 0) {
        if (!ValidLayer(layer)) return -1;
        if (HasState(layer, stateHash)) return layer;
    } else {
        for (int i = 0; i < layerCount(); ++i)
            if (HasState(i, stateHash)) return i;
    }
    // Logged directly and not through Warn, so each failed request shows up.
    Log::Warning(kPrefix + GetName() + kNoState + label + kDoesNotExist);
    return -1;
}

void Animator::QueueRequest(int32_t stateHash, int layer, const std::string& label, Request r) {
    int l = FindLayerFor(stateHash, layer, label);
    if (l < 0) return;
    r.state = controller_->layers()[l].FindState(stateHash);
    // One slot per layer: a later request replaces one not yet applied, so Play followed by
    // CrossFade on the same layer before an update leaves only the CrossFade.
    layers_[l].request = r;
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    // The state index -1 is a placeholder that QueueRequest fills in; the duration -1 marks a
    // Play.
    QueueRequest(stateHash, layer, HashLabel(stateHash), Request{-1, normalizedTime, -1.0f, false});
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    QueueRequest(HashString(stateName), layer, std::string(stateName),
                 Request{-1, normalizedTime, -1.0f, false});
}

void Animator::CrossFade(int32_t stateHash, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    // Clamping at 0 keeps a negative duration from being taken for a Play: -0.5 becomes 0 and
    // stays a cross fade. The final false marks the duration as a share of the state's length.
    QueueRequest(
        stateHash, layer, HashLabel(stateHash),
        Request{-1, normalizedTimeOffset, std::max(0.0f, normalizedTransitionDuration), false});
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    QueueRequest(
        HashString(stateName), layer, std::string(stateName),
        Request{-1, normalizedTimeOffset, std::max(0.0f, normalizedTransitionDuration), false});
}

void Animator::CrossFadeInFixedTime(int32_t stateHash, float fixedDuration, int layer,
                                    float normalizedTimeOffset) {
    // The same clamp applies, while true marks the duration as absolute, not a fraction of the
    // state's length.
    QueueRequest(stateHash, layer, HashLabel(stateHash),
                 Request{-1, normalizedTimeOffset, std::max(0.0f, fixedDuration), true});
}

}  // namespace eng
