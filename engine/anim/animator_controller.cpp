/*
 * Turns the JSON description of an animation state machine into a shared controller, and finds
 * states and parameters by name hash. Load passes the cache and FromJson to the JSON asset loader;
 * FromJson fills a new controller through ControllerParser and hands it out only when no problem
 * was recorded. Parsing follows the dependencies: parameters first, then for each layer its
 * states, and last its transitions, because conditions store parameter indices and transitions
 * store state indices. Those indices hold because both lists are only appended to during parsing.
 */
#include "engine/anim/animator_controller.hpp"

#include <cmath>
#include <map>
#include <type_traits>
#include <utility>

#include "engine/anim/json_asset.hpp"
#include "engine/scene/field_traits.hpp"

namespace eng {

// Used in error messages. The switch has no default case, so compilers can point out an enumerator
// added without a name; "?" is left for values outside the enumeration.
const char* ParameterTypeName(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float:
            return "Float";
        case AnimatorControllerParameterType::Int:
            return "Int";
        case AnimatorControllerParameterType::Bool:
            return "Bool";
        case AnimatorControllerParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

// Tests all three hashes of one state before moving to the next, so list order decides when
// several states match. With "Jump.Idle" at index 0 and "Idle" at index 1, the hash of "Idle"
// gives 0 through the first state's short name, whereas ResolveState gives 1 for the same text.
int AnimatorControllerLayer::FindState(int32_t hash) const {
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        if (s.fullPathHash == hash || s.pathHash == hash || s.nameHash == hash)
            return static_cast<int>(i);
    }
    return -1;
}

// The index returned is what AnimatorCondition::parameter stores. The parser also calls this while
// the list is still growing, to detect duplicates.
int RuntimeAnimatorController::FindParameter(int32_t nameHash) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

namespace {
// Takes the place of the source state's name and path in messages and in the hashed "Source ->
// Destination" strings, so changing it changes the hashes of transitions from any state.
constexpr const char* kAnyStateName = "AnyState";
// Ends with an opening quote; LoadMotion appends the source and the closing quote.
constexpr const char* kLoadFailed = "Animator controller '";
constexpr const char* kClipFileSuffix = ".json";

// Keys are matched exactly, so a lower-case "float" is an unknown type. The map is built on the
// first call and then shared.
const std::map<std::string, AnimatorControllerParameterType>& ParameterTypes() {
    static const std::map<std::string, AnimatorControllerParameterType> m = {
        {"Float", AnimatorControllerParameterType::Float},
        {"Int", AnimatorControllerParameterType::Int},
        {"Bool", AnimatorControllerParameterType::Bool},
        {"Trigger", AnimatorControllerParameterType::Trigger}};
    return m;
}

// An enumerator without an entry here cannot be authored, as ParseConditions reports its name as
// unknown.
const std::map<std::string, AnimatorConditionMode>& ConditionModes() {
    static const std::map<std::string, AnimatorConditionMode> m = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    return m;
}
}  // namespace

// Reads the JSON form into a controller, collecting every problem instead of stopping at the
// first one.
class ControllerParser : public ParseProblems {
  public:
    explicit ControllerParser(RuntimeAnimatorController& c) : c_(c) {}

    // Returns early only when there is no document or layer list to go through. Otherwise it
    // parses everything and succeeds if errors_ is still empty at the end, so helpers can record a
    // problem and carry on.
    bool Parse(const Json& j) {
        if (!j.is_object()) return Fail("the document is not an object");
        // The source is the fallback name, which is why FromJson sets source_ before parsing.
        c_.name_ = j.value("name", c_.source_);
        // Has to come before the layers: ParseConditions looks parameters up in the finished list.
        if (j.contains("parameters")) ParseParameters(j["parameters"]);
        if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
            return Fail("needs at least one layer in \"layers\"");
        for (auto& lj : j["layers"])
            ParseLayer(lj);
        return errors_.empty();
    }

  private:
    // Reads an optional field. An absent key counts as success and leaves `out` at the default its
    // struct gave it. Callers here ignore the result and rely on Fail having recorded the problem.
    template <class T>
    bool Get(const Json& j, const char* key, T& out, const std::string& where) {
        if (!j.contains(key)) return true;
        try {
            // Goes through a local so that `out` keeps its default when the conversion throws or
            // the number is refused. For example 1e39 is a valid JSON number but too large for a
            // float, so it arrives as infinity and fails the check.
            T v = j[key].get<T>();
            if constexpr (std::is_floating_point_v<T>)
                if (!std::isfinite(v))
                    return Fail(where + ": field \"" + key + "\" is not a finite number");
            out = std::move(v);
            return true;
        } catch (const std::exception&) {
            return Fail(where + ": field \"" + key + "\" has the wrong type");
        }
    }

    void ParseParameters(const Json& arr) {
        if (!arr.is_array()) {
            Fail("\"parameters\" is not a list");
            return;
        }
        for (auto& pj : arr) {
            AnimatorControllerParameter p;
            if (!pj.is_object() || !pj.contains("name") || !pj["name"].is_string()) {
                Fail("a parameter has no name");
                continue;
            }
            p.name = pj["name"].get<std::string>();
            p.nameHash = HashString(p.name);
            std::string where = "parameter '" + p.name + "'";
            std::string type = pj.value("type", std::string());
            auto it = ParameterTypes().find(type);
            // A parameter of unknown type is not added, so conditions that name it are reported as
            // well.
            if (it == ParameterTypes().end()) {
                Fail(where + ": unknown type '" + type + "' (Float, Int, Bool or Trigger)");
                continue;
            }
            p.type = it->second;
            // Compares hashes, not text, so two different names with colliding hashes are refused
            // too; conditions look parameters up by this hash and could not tell them apart.
            if (c_.FindParameter(p.nameHash) >= 0) {
                Fail(where + " is declared twice");
                continue;
            }
            if (pj.contains("default")) ReadDefault(pj["default"], p, where);
            c_.parameters_.push_back(p);
        }
    }

    // A value that does not fit is reported and the parameter keeps its initial default. Float
    // takes whole numbers as well, so 3 is accepted, while Int refuses 3.0 and integers outside
    // the range of int. Triggers share defaultBool with bools.
    void ReadDefault(const Json& d, AnimatorControllerParameter& p, const std::string& where) {
        using T = AnimatorControllerParameterType;
        if (p.type == T::Float && d.is_number() && std::isfinite(d.get<float>())) {
            p.defaultFloat = d.get<float>();
        } else if (p.type == T::Int && d.is_number_integer() && detail::FitsInteger<int>(d)) {
            p.defaultInt = d.get<int>();
        } else if ((p.type == T::Bool || p.type == T::Trigger) && d.is_boolean()) {
            p.defaultBool = d.get<bool>();
        } else {
            Fail(where + ": default does not fit the type " + ParameterTypeName(p.type));
        }
    }

    void ParseLayer(const Json& lj) {
        AnimatorControllerLayer layer;
        if (!lj.is_object()) {
            Fail("a layer is not an object");
            return;
        }
        // Only the first layer has a fallback name. Full paths of states begin with the layer
        // name, so later layers must bring their own.
        layer.name = lj.value("name", std::string(c_.layers_.empty() ? "Base Layer" : ""));
        std::string where = "layer '" + layer.name + "'";
        if (layer.name.empty()) Fail("a layer has no name");
        Get(lj, "weight", layer.defaultWeight, where);
        // Overrides the authored weight only after Get has read it, so a wrong type is still
        // reported on the first layer.
        if (c_.layers_.empty()) layer.defaultWeight = 1.0f;
        if (!lj.contains("states") || !lj["states"].is_array() || lj["states"].empty()) {
            Fail(where + " has no states");
            return;
        }
        for (auto& sj : lj["states"])
            ParseState(sj, layer);
        std::string def = lj.value("defaultState", std::string());
        if (!def.empty()) {
            layer.defaultState = ResolveState(layer, def, where + " default state");
            // The failure is already recorded; index 0 merely keeps the field in range for the
            // rest of the parse. Without a "defaultState" the layer also starts in state 0.
            if (layer.defaultState < 0) layer.defaultState = 0;
        }
        // Transitions are resolved once every state of the layer is known.
        for (size_t i = 0; i < layer.states.size() && i < pendingTransitions_.size(); ++i)
            for (auto& tj : pendingTransitions_[i])
                ParseTransition(tj, layer, static_cast<int>(i), layer.states[i].transitions);
        // Entry i belongs to state i of the current layer, so leftovers would attach these
        // transitions to the states of the next layer.
        pendingTransitions_.clear();
        if (lj.contains("anyStateTransitions")) {
            if (!lj["anyStateTransitions"].is_array())
                Fail(where + ": \"anyStateTransitions\" is not a list");
            else
                for (auto& tj : lj["anyStateTransitions"])
                    ParseTransition(tj, layer, -1, layer.anyStateTransitions);
        }
        // Added last: while c_.layers_ is empty, the code above treats the layer being parsed as
        // the first one.
        c_.layers_.push_back(std::move(layer));
    }

    // Adds exactly one state and one pendingTransitions_ entry on each path, even for a state
    // without a name, which keeps the two lists aligned by index. Transitions are only stored
    // here, since they may lead to states listed further down.
    void ParseState(const Json& sj, AnimatorControllerLayer& layer) {
        AnimatorState s;
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string()) {
            Fail("layer '" + layer.name + "': a state has no name");
            pendingTransitions_.emplace_back();
            layer.states.push_back(s);
            return;
        }
        s.name = sj["name"].get<std::string>();
        std::string machine = sj.value("machine", std::string());
        // State "Fall" of machine "Jump" in layer "Air" gets the path "Jump.Fall" and the full
        // path "Air.Jump.Fall"; without a machine the path is just "Fall". FindState compares the
        // hashes of these forms.
        s.path = machine.empty() ? s.name : machine + "." + s.name;
        s.fullPath = layer.name + "." + s.path;
        s.nameHash = HashString(s.name);
        s.pathHash = HashString(s.path);
        s.fullPathHash = HashString(s.fullPath);
        std::string where = "state '" + s.fullPath + "'";
        Get(sj, "tag", s.tag, where);
        // A tagHash of 0 stands for "no tag".
        s.tagHash = s.tag.empty() ? 0 : HashString(s.tag);
        Get(sj, "clip", s.clip, where);
        Get(sj, "length", s.length, where);
        // Needs the clip name read above, and may replace the default length, so it has to run
        // before the length check below.
        LoadMotion(s, !sj.contains("length"), where);
        Get(sj, "speed", s.speed, where);
        Get(sj, "loop", s.loop, where);
        // Written as a negation so that a NaN length fails too.
        if (!(s.length > 0.0f)) Fail(where + ": length must be above 0");
        // Compares paths, so the same short name may appear in two machines of a layer.
        for (auto& other : layer.states)
            if (other.path == s.path) Fail(where + " is declared twice");
        if (sj.contains("behaviours")) ParseBehaviours(sj["behaviours"], s, where);
        pendingTransitions_.push_back(
            sj.contains("transitions") && sj["transitions"].is_array()
                ? std::vector<Json>(sj["transitions"].begin(), sj["transitions"].end())
                : std::vector<Json>{});
        layer.states.push_back(std::move(s));
    }

    // A failed load goes to the log and not to Fail, so the controller is still accepted. The
    // state then keeps a null motion and the length it already had, authored or default.
    void LoadMotion(AnimatorState& s, bool lengthFromClip, const std::string& where) {
        if (!s.clip.ends_with(kClipFileSuffix)) return;
        s.motion = AnimationClips::Load(s.clip);
        if (!s.motion) {
            Log::Warning(std::string(kLoadFailed) + c_.source_ + "': " + where +
                         " plays nothing, as its clip '" + s.clip + "' could not be loaded");
            return;
        }
        // Animator::ApplyPose returns at once while this is false, so a single loaded clip must be
        // enough to set it.
        c_.hasMotions_ = true;
        if (lengthFromClip) s.length = s.motion->length();
    }

    void ParseBehaviours(const Json& arr, AnimatorState& s, const std::string& where) {
        if (!arr.is_array()) {
            Fail(where + ": \"behaviours\" is not a list");
            return;
        }
        for (auto& bj : arr) {
            if (!bj.is_object() || !bj.contains("type") || !bj["type"].is_string()) {
                Fail(where + ": a behaviour has no type");
                continue;
            }
            StateBehaviourSpec spec;
            spec.type = bj["type"].get<std::string>();
            // Without "fields" the spec keeps the empty object it was initialised with and passes
            // the check below.
            if (bj.contains("fields")) spec.fields = bj["fields"];
            if (!spec.fields.is_object())
                Fail(where + ": fields of '" + spec.type + "' are not an object");
            s.behaviours.push_back(std::move(spec));
        }
    }

    // Returns a state index, or -1 after recording the problem, so callers need not report it
    // again. An exact path or full path returns at once. A short name is only remembered as a
    // candidate, because a later state may have that name as its path; a second short-name match
    // before that makes the name ambiguous.
    int ResolveState(const AnimatorControllerLayer& layer, const std::string& name,
                     const std::string& where) {
        int found = -1;
        for (size_t i = 0; i < layer.states.size(); ++i) {
            const AnimatorState& s = layer.states[i];
            if (s.path == name || s.fullPath == name) return static_cast<int>(i);
            if (s.name == name) {
                if (found >= 0) {
                    Fail(where + ": state name '" + name + "' is ambiguous; use its path");
                    return -1;
                }
                found = static_cast<int>(i);
            }
        }
        if (found < 0) Fail(where + ": no state '" + name + "'");
        return found;
    }

    // `from` is the index of the source state, or -1 for a transition from any state. It needs the
    // complete state list of the layer, and appends to `out` only when the destination resolves.
    // Other problems are recorded without stopping, so one pass reports them together.
    void ParseTransition(const Json& tj, const AnimatorControllerLayer& layer, int from,
                         std::vector<AnimatorTransition>& out) {
        const std::string src = from < 0 ? kAnyStateName : layer.states[from].fullPath;
        std::string where = "transition from '" + src + "'";
        if (!tj.is_object() || !tj.contains("to") || !tj["to"].is_string()) {
            Fail(where + " has no destination \"to\"");
            return;
        }
        AnimatorTransition t;
        t.anyState = from < 0;
        t.destination = ResolveState(layer, tj["to"].get<std::string>(), where);
        if (t.destination < 0) return;
        const AnimatorState& dst = layer.states[t.destination];
        where += " to '" + dst.fullPath + "'";
        Get(tj, "name", t.name, where);
        t.userNameHash = t.name.empty() ? 0 : HashString(t.name);
        Get(tj, "hasExitTime", t.hasExitTime, where);
        Get(tj, "exitTime", t.exitTime, where);
        Get(tj, "duration", t.duration, where);
        Get(tj, "hasFixedDuration", t.hasFixedDuration, where);
        Get(tj, "offset", t.offset, where);
        Get(tj, "canTransitionToSelf", t.canTransitionToSelf, where);
        if (t.duration < 0.0f) Fail(where + ": duration is negative");
        // Exit time is measured on the source state, and a transition from any state has no fixed
        // one.
        if (t.anyState && t.hasExitTime)
            Fail(where + ": a transition from any state has no exit time");
        if (tj.contains("conditions")) ParseConditions(tj["conditions"], t, where);
        // Checked after ParseConditions, which drops invalid conditions; a transition whose only
        // condition was bad is therefore reported here too. Without either requirement nothing
        // would hold the transition back.
        if (t.conditions.empty() && !t.hasExitTime)
            Fail(where + ": needs a condition or an exit time");
        const std::string srcShort = from < 0 ? kAnyStateName : layer.states[from].name;
        // Two forms are hashed: "Idle -> Run" from short names and "Base Layer.Idle -> Base
        // Layer.Run" from full paths.
        t.nameHash = HashString(srcShort + " -> " + dst.name);
        t.fullPathHash = HashString(src + " -> " + dst.fullPath);
        out.push_back(std::move(t));
    }

    void ParseConditions(const Json& arr, AnimatorTransition& t, const std::string& where) {
        using T = AnimatorControllerParameterType;
        using M = AnimatorConditionMode;
        if (!arr.is_array()) {
            Fail(where + ": \"conditions\" is not a list");
            return;
        }
        for (auto& cj : arr) {
            AnimatorCondition c;
            // An entry that is not an object yields empty strings and is refused by the lookups
            // below, since no condition mode has an empty name.
            std::string param = cj.is_object() ? cj.value("parameter", std::string()) : "";
            std::string mode = cj.is_object() ? cj.value("mode", std::string()) : "";
            c.parameter = c_.FindParameter(HashString(param));
            auto it = ConditionModes().find(mode);
            if (c.parameter < 0) {
                Fail(where + ": condition on unknown parameter '" + param + "'");
                continue;
            }
            if (it == ConditionModes().end()) {
                Fail(where + ": unknown condition mode '" + mode + "'");
                continue;
            }
            c.mode = it->second;
            Get(cj, "threshold", c.threshold, where);
            T type = c_.parameters_[c.parameter].type;
            // Bools and triggers accept the same modes. The final branch below covers Equals and
            // NotEqual, which take Int only, so "Equals" on a Float parameter is an error.
            bool flag = type == T::Bool || type == T::Trigger;
            bool ok = (c.mode == M::If || c.mode == M::IfNot) ? flag
                      : (c.mode == M::Greater || c.mode == M::Less)
                          ? (type == T::Float || type == T::Int)
                          : type == T::Int;
            if (!ok) {
                Fail(where + ": mode '" + mode + "' does not apply to the " +
                     ParameterTypeName(type) + " parameter '" + param + "'");
                continue;
            }
            t.conditions.push_back(c);
        }
    }

    // Not owned; the controller must outlive the parser. Its private lists are filled directly,
    // through the friend declaration.
    RuntimeAnimatorController& c_;
    // The raw transitions of the layer being parsed, one entry per state, kept until all its
    // states are known.
    std::vector<std::vector<Json>> pendingTransitions_;
};

// `error` is written only on failure. The controller is modified only in here; callers receive it
// as a pointer to const.
AnimatorControllerPtr RuntimeAnimatorController::FromJson(const Json& j, const std::string& source,
                                                          std::string& error) {
    auto c = std::make_shared<RuntimeAnimatorController>();
    c->source_ = source;
    ControllerParser parser(*c);
    if (!parser.Parse(j)) {
        error = parser.Errors();
        return nullptr;
    }
    return c;
}

namespace {
// A function-local static, so it is constructed on first use, whatever the initialisation order of
// other globals.
std::map<std::string, AnimatorControllerPtr>& Cache() {
    static std::map<std::string, AnimatorControllerPtr> cache;
    return cache;
}
}  // namespace

AnimatorControllerPtr AnimatorControllers::Load(const std::string& contentPath) {
    return LoadJsonAsset(Cache(), contentPath, kLoadFailed, &RuntimeAnimatorController::FromJson,
                         false);
}

// Drops only the cache's own references: a controller still held elsewhere through its shared
// pointer stays alive.
void AnimatorControllers::ClearCache() {
    Cache().clear();
}

// An empty path is a valid "no controller" and reads as null, matching what Write produces for
// null. A value that is not a string leaves `out` untouched, whereas a failed load has already set
// it to null.
bool FieldTraits<AnimatorControllerPtr>::Read(const Json& j, AnimatorControllerPtr& out,
                                              std::string& err) {
    if (!j.is_string()) return err = "expected the content path of an animator controller", false;
    const std::string path = j.get<std::string>();
    if (path.empty()) {
        out = nullptr;
        return true;
    }
    out = AnimatorControllers::Load(path);
    if (!out) return err = "animator controller '" + path + "' could not be loaded", false;
    return true;
}

}  // namespace eng
