#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animator_types.hpp"
#include "engine/scene/field_traits.hpp"

namespace eng {

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into the controller's parameters
    float threshold = 0.0f;
};

// A transition to `destination` (a state index of the same layer). It fires when every
// condition holds and, with `hasExitTime`, the source state has reached `exitTime` (normalised;
// below 1 on a looping state it is reached once per loop, on a state that does not loop it stays
// reached). `duration` is in seconds, or a fraction of the source state's length when
// `hasFixedDuration` is false. The destination starts at the normalised time `offset`.
struct AnimatorTransition {
    std::string name;
    int32_t userNameHash = 0;
    int destination = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    bool hasFixedDuration = true;
    float offset = 0.0f;
    bool canTransitionToSelf = true;  // transitions from any state only
    bool anyState = false;
    int32_t nameHash = 0;      // "Source -> Destination"
    int32_t fullPathHash = 0;  // the same with full paths
};

// A state behaviour as authored: its registered type name and field values.
struct StateBehaviourSpec {
    std::string type;
    Json fields = Json::object();
};

struct AnimatorState {
    std::string name;      // short name
    std::string path;      // within the layer: "Machine.State" or "State"
    std::string fullPath;  // "Layer.Machine.State"
    int32_t nameHash = 0;
    int32_t pathHash = 0;
    int32_t fullPathHash = 0;
    std::string tag;
    int32_t tagHash = 0;
    std::string clip;         // as authored: a clip file's content path, or a bare name
    AnimationClipPtr motion;  // the loaded clip file; null when none plays
    float length = 1.0f;
    float speed = 1.0f;
    bool loop = true;
    std::vector<AnimatorTransition> transitions;
    std::vector<StateBehaviourSpec> behaviours;
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1.0f;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;

    // A state by the hash of its short name, layer path or full path; -1 when absent.
    int FindState(int32_t hash) const;
};

// An authored state machine: parameters and layers of states and transitions. Immutable once
// loaded and shared by every animator that plays it; the animators hold the running state.
//
// JSON form (every key but the names optional):
//   {"name": "Player",
//    "parameters": [{"name": "speed", "type": "Float|Int|Bool|Trigger", "default": 0}],
//    "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Idle",
//      "states": [{"name": "Jump Start", "machine": "Jump", "tag": "Air", "clip": "jump",
//                  "length": 1, "speed": 1, "loop": true,
//                  "behaviours": [{"type": "OneShotIdle", "fields": {"idleType": 1}}],
//                  "transitions": [{"to": "Airborne", "name": "", "hasExitTime": false,
//                                   "exitTime": 1, "duration": 0, "hasFixedDuration": true,
//                                   "offset": 0, "conditions": [{"parameter": "speed",
//                                   "mode": "If|IfNot|Greater|Less|Equals|NotEqual",
//                                   "threshold": 0}]}]}],
//      "anyStateTransitions": [{"to": "Die", "canTransitionToSelf": true, "conditions": []}]}]}
// A state's full path is "Layer.Machine.Name" ("Base Layer.Jump.Jump Start"); "to" and
// "defaultState" take the short name (when unique), "Machine.Name" or the full path. The first
// layer's weight is always 1. A "clip" ending in ".json" is the content path of an animation
// clip file that the state plays (its length, unless the state gives one, is the clip's); a file
// that cannot be loaded is a logged error and the state plays nothing. Any other "clip" is only a
// name. If/IfNot test bools and triggers, Greater/Less numbers,
// Equals/NotEqual integers.
class RuntimeAnimatorController {
  public:
    const std::string& name() const { return name_; }
    // The content path it was loaded from (or the name given to FromJson).
    const std::string& source() const { return source_; }
    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorControllerLayer>& layers() const { return layers_; }
    int FindParameter(int32_t nameHash) const;
    // True when a state of some layer plays a clip file.
    bool hasMotions() const { return hasMotions_; }

    // Builds a controller from its JSON description. On failure returns null and `error` lists
    // every problem found, each naming the layer, state or transition.
    static std::shared_ptr<const RuntimeAnimatorController> FromJson(const Json& j,
                                                                     const std::string& source,
                                                                     std::string& error);

  private:
    friend class ControllerParser;
    std::string name_;
    std::string source_;
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<AnimatorControllerLayer> layers_;
    bool hasMotions_ = false;
};

using AnimatorControllerPtr = std::shared_ptr<const RuntimeAnimatorController>;

// Controllers loaded from content files (for example "animators/player.json"), each parsed once.
// A missing or invalid file is a logged error naming the file, and gives null.
class AnimatorControllers {
  public:
    static AnimatorControllerPtr Load(const std::string& contentPath);
    static void ClearCache();
};

// Authored controller fields hold the content path of the controller file.
template <>
struct FieldTraits<AnimatorControllerPtr> {
    static const char* TypeName() { return "animator controller"; }
    static bool Read(const Json& j, AnimatorControllerPtr& out, std::string& err);
    static Json Write(const AnimatorControllerPtr& v) { return v ? Json(v->source()) : Json(""); }
};

}  // namespace eng
