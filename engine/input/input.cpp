/*
 * Keeps one process-wide input state and plays scripted timelines into it. Device events and
 * script entries both go through the same setters, which change the held state at once and collect
 * press and release edges. BeginFrame then publishes those edges for one frame and advances the
 * two smoothed axes, so setters must run before it, or from its event source, to count for the
 * starting frame. The script side keeps its own state: Load sorts entries by frame number and
 * Apply plays those of one frame, passing entries it does not know to named handlers.
 */
#include "engine/input/input.hpp"

#include <array>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/json_depth.hpp"
#include "engine/core/log.hpp"

namespace eng {
namespace {

constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

struct InputState {
    std::array<bool, kKeys> cur{}, prev{};
    // A key pressed and released between two frames sets both edges although cur ends up false, so
    // short presses are not lost.
    std::array<bool, kKeys> downEdge{}, upEdge{};  // edges seen since the last frame began
    std::array<bool, kKeys> frameDown{}, frameUp{};
    Vec2 mouse{};
    std::vector<Input::Touch> touches;
    float h = 0, v = 0;
};

InputState& S() {
    static InputState s;
    return s;
}

// Indexed by the KeyCode value, so the order must match the enum exactly.
const char* const kNames[] = {"None",        "A",
                              "B",           "C",
                              "D",           "E",
                              "F",           "G",
                              "H",           "I",
                              "J",           "K",
                              "L",           "M",
                              "N",           "O",
                              "P",           "Q",
                              "R",           "S",
                              "T",           "U",
                              "V",           "W",
                              "X",           "Y",
                              "Z",           "Alpha0",
                              "Alpha1",      "Alpha2",
                              "Alpha3",      "Alpha4",
                              "Alpha5",      "Alpha6",
                              "Alpha7",      "Alpha8",
                              "Alpha9",      "Space",
                              "Return",      "Escape",
                              "Tab",         "Backspace",
                              "LeftShift",   "RightShift",
                              "LeftControl", "RightControl",
                              "LeftAlt",     "RightAlt",
                              "UpArrow",     "DownArrow",
                              "LeftArrow",   "RightArrow",
                              "F1",          "F2",
                              "F3",          "F4",
                              "F5",          "F6",
                              "F7",          "F8",
                              "F9",          "F10",
                              "F11",         "F12",
                              "Mouse0",      "Mouse1",
                              "Mouse2"};
// Catches a missing or extra name, but not two names in swapped places.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kKeys);

size_t Idx(KeyCode k) {
    return static_cast<size_t>(k);
}

// Opposite keys cancel: D and A held together give 1 - 1 = 0. Two keys for the same direction
// still count once.
float RawAxis(const std::string& axis) {
    auto& s = S();
    auto k = [&](KeyCode c) { return s.cur[Idx(c)]; };
    if (axis == "Horizontal")
        return (k(KeyCode::D) || k(KeyCode::RightArrow) ? 1.0f : 0.0f) -
               (k(KeyCode::A) || k(KeyCode::LeftArrow) ? 1.0f : 0.0f);
    if (axis == "Vertical")
        return (k(KeyCode::W) || k(KeyCode::UpArrow) ? 1.0f : 0.0f) -
               (k(KeyCode::S) || k(KeyCode::DownArrow) ? 1.0f : 0.0f);
    return 0.0f;
}

// Moves at 3 units per second, so a held key takes a third of a second to go from 0 to 1. With dt
// 0.1, 0 becomes 0.3, and letting go then brings it back to 0.
float Smooth(float cur, float target, float dt) {
    const float sensitivity = 3.0f, gravity = 3.0f;
    if (target != 0.0f) {
        // On a reversal the old lean is dropped first: from 0.6 towards -1 with dt 0.1 the result
        // is -0.3, not 0.3.
        if (cur != 0.0f && mathf::Sign(cur) != mathf::Sign(target)) cur = 0.0f;  // snap
        return mathf::MoveTowards(cur, target, sensitivity * dt);
    }
    return mathf::MoveTowards(cur, 0.0f, gravity * dt);
}

// Kept apart from InputState, so ResetState leaves the event source in place.
std::function<void()>& EventSource() {
    static std::function<void()> poll;
    return poll;
}

// Why a timeline entry cannot be played, or empty when its built-in fields are well typed.
std::string EntryProblem(const Json& a) {
    if (!a.is_object() || !a.contains("frame") || !a["frame"].is_number_integer())
        return "needs an integer 'frame'";
    // Only the type is checked here; a string that names no key is reported when Apply reaches the
    // entry.
    for (const char* name : {"key", "tap"})
        if (a.contains(name) && !a[name].is_string())
            return std::string("'") + name + "' must be a key name";
    if (a.contains("down") && !a["down"].is_boolean()) return "'down' must be true or false";
    if (a.contains("button") && !a["button"].is_number_integer())
        return "'button' must be a whole number";
    if (a.contains("mouse")) {
        Vec2 p;
        std::string err;
        if (!FieldTraits<Vec2>::Read(a["mouse"], p, err)) return "'mouse' " + err;
    }
    return {};
}

struct Script {
    // Entries with the same frame number stay in the order they were inserted, so a frame plays
    // them in timeline order.
    std::multimap<int64_t, Json> actions;
    std::map<std::string, ScriptedInput::ActionHandler> handlers;
    // Keys pressed by "tap" entries, held until the next Apply lets them go.
    std::vector<KeyCode> tapsToRelease;
    bool active = false;
};
Script& Sc() {
    static Script s;
    return s;
}

// A handler that throws on an entry it cannot read skips that entry, not the game.
void RunHandler(const ScriptedInput::ActionHandler& handler, const Json& a) {
    try {
        handler(a);
    } catch (const std::exception& e) {
        Log::Error("Input script: action " + a.dump() + " failed (" + e.what() + "); skipped");
    }
}

}  // namespace

KeyCode KeyFromName(const std::string& name) {
    // Starts at 1 because None is also the answer for an unknown name. The match is exact,
    // including case.
    for (size_t i = 1; i < kKeys; ++i)
        if (name == kNames[i]) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

const char* KeyName(KeyCode k) {
    return Idx(k) < kKeys ? kNames[Idx(k)] : "None";
}

bool Input::GetKey(KeyCode k) {
    return S().cur[Idx(k)];
}
bool Input::GetKeyDown(KeyCode k) {
    // Reads the published copy, so the answer holds for the whole frame even if SetKey runs during
    // it.
    return S().frameDown[Idx(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return S().frameUp[Idx(k)];
}
float Input::GetAxisRaw(const std::string& axis) {
    return RawAxis(axis);
}
float Input::GetAxis(const std::string& axis) {
    if (axis == "Horizontal") return S().h;
    if (axis == "Vertical") return S().v;
    return 0.0f;
}
bool Input::GetMouseButton(int b) {
    // Mouse buttons are stored as keys: button 1 is Mouse0 + 1, that is Mouse1. Numbers outside 0
    // to 2 read as not pressed.
    return b >= 0 && b < 3 && GetKey(static_cast<KeyCode>(Idx(KeyCode::Mouse0) + b));
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && GetKeyDown(static_cast<KeyCode>(Idx(KeyCode::Mouse0) + b));
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && GetKeyUp(static_cast<KeyCode>(Idx(KeyCode::Mouse0) + b));
}
Vec2 Input::mousePosition() {
    return S().mouse;
}
bool Input::anyKey() {
    for (bool b : S().cur)
        if (b) return true;
    return false;
}
const std::vector<Input::Touch>& Input::touches() {
    return S().touches;
}

void Input::SetKey(KeyCode k, bool down) {
    auto& s = S();
    size_t i = Idx(k);
    // None, out-of-range codes and repeats of the current state are dropped, so a held key that is
    // reported again makes no second down edge.
    if (i == 0 || i >= kKeys || s.cur[i] == down) return;
    s.cur[i] = down;
    (down ? s.downEdge : s.upEdge)[i] = true;
}
void Input::SetMouseButton(int b, bool down) {
    if (b >= 0 && b < 3) SetKey(static_cast<KeyCode>(Idx(KeyCode::Mouse0) + b), down);
}
void Input::SetMousePosition(Vec2 p) {
    S().mouse = p;
}
void Input::SetTouches(std::vector<Touch> t) {
    S().touches = std::move(t);
}
void Input::ReleaseAll() {
    // Going through SetKey gives each held key an up edge, which the next BeginFrame publishes;
    // ResetState clears keys without one.
    for (size_t i = 1; i < kKeys; ++i)
        SetKey(static_cast<KeyCode>(i), false);
}

void Input::SetEventSource(std::function<void()> poll) {
    EventSource() = std::move(poll);
}

void Input::BeginFrame(float dt) {
    // Must come before the edges are copied, or the events it delivers would show up one frame
    // late.
    if (EventSource()) EventSource()();
    auto& s = S();
    s.frameDown = s.downEdge;
    s.frameUp = s.upEdge;
    // Cleared once published, so each edge is reported for a single frame.
    s.downEdge = {};
    s.upEdge = {};
    s.prev = s.cur;
    s.h = Smooth(s.h, RawAxis("Horizontal"), dt);
    s.v = Smooth(s.v, RawAxis("Vertical"), dt);
}

void Input::ResetState() {
    S() = InputState{};
}

bool ScriptedInput::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("Input script not found: " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // Checked on the raw text, before the parser builds a tree from it.
    if (!JsonNestingWithin(text)) {
        Log::Error("Input script " + path + " nests deeper than " +
                   std::to_string(kMaxJsonNesting) + " levels; it is not played");
        return false;
    }
    try {
        return Load(Json::parse(text), path);
    } catch (const std::exception& e) {
        Log::Error("Input script " + path + " is not valid JSON: " + e.what());
        return false;
    }
}

bool ScriptedInput::Load(const Json& timeline, const std::string& label) {
    auto& sc = Sc();
    // The previous timeline goes even when the new one is then rejected; registered handlers stay.
    sc.actions.clear();
    if (!timeline.is_array()) {
        Log::Error(label + ": an input script is a list of actions");
        return false;
    }
    for (size_t i = 0; i < timeline.size(); ++i) {
        const Json& a = timeline[i];
        // The number logged is the entry's position in the list, counted from 0.
        if (std::string problem = EntryProblem(a); !problem.empty()) {
            Log::Error(label + ": action " + std::to_string(i) + " " + problem + "; skipped");
            continue;
        }
        sc.actions.emplace(a["frame"].get<int64_t>(), a);
    }
    sc.active = true;
    return true;
}

void ScriptedInput::RegisterAction(const std::string& name, ActionHandler handler) {
    // A second registration under the same name replaces the first handler.
    Sc().handlers[name] = std::move(handler);
}

void ScriptedInput::RegisterFlagAction(const std::string& name, std::function<void(bool)> handler) {
    // The name is copied into the lambda to find the value later. Apply calls a handler only for
    // entries that contain its name, so the lookup finds it.
    RegisterAction(name, [name, handler = std::move(handler)](const Json& a) {
        const Json& v = a[name];
        if (!v.is_boolean()) {
            Log::Error("Input script: '" + name + "' must be true or false, not " + v.dump() +
                       "; skipped");
            return;
        }
        handler(v.get<bool>());
    });
}

bool ScriptedInput::Active() {
    return Sc().active;
}

void ScriptedInput::Clear() {
    // Handlers are kept, so a timeline loaded later can still use them.
    Sc().actions.clear();
    Sc().tapsToRelease.clear();
    Sc().active = false;
}

void ScriptedInput::Apply(int64_t frame) {
    auto& sc = Sc();
    // Releases come before this frame's entries. A tap at frame 90 is down in 90 and up in 91, and
    // a new tap of that key at 91 registers as a fresh press.
    for (KeyCode k : sc.tapsToRelease)
        Input::SetKey(k, false);
    sc.tapsToRelease.clear();
    // Matches this exact number; entries of a frame that is never passed in are not played.
    auto range = sc.actions.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        const Json& a = it->second;
        // One entry does one thing: "key" wins over "tap", then "mouse", then the handlers. An
        // unknown key name skips just that entry.
        if (a.contains("key") && a["key"].is_string()) {
            KeyCode k = KeyFromName(a["key"].get<std::string>());
            if (k == KeyCode::None) {
                Log::Error("Input script: unknown key " + a["key"].dump());
                continue;
            }
            // Without "down" the key is pressed and stays held until another entry or call
            // releases it.
            Input::SetKey(k, a.value("down", true));
        } else if (a.contains("tap") && a["tap"].is_string()) {
            KeyCode k = KeyFromName(a["tap"].get<std::string>());
            if (k == KeyCode::None) {
                Log::Error("Input script: unknown key " + a["tap"].dump());
                continue;
            }
            Input::SetKey(k, true);
            sc.tapsToRelease.push_back(k);
        } else if (a.contains("mouse")) {
            Vec2 p;
            std::string err;
            if (!FieldTraits<Vec2>::Read(a["mouse"], p, err)) {
                Log::Error("Input script: 'mouse' " + err);
                continue;
            }
            // The pointer moves before the button changes. "button" is read only beside "mouse";
            // without it the entry just moves the pointer.
            Input::SetMousePosition(p);
            if (a.contains("button") && a["button"].is_number_integer())
                Input::SetMouseButton(a["button"].get<int>(), a.value("down", true));
        } else {
            bool handled = false;
            // Handlers are tried in name order and the first match ends the search, so an entry
            // holding two action names runs one.
            for (auto& [name, handler] : sc.handlers)
                if (a.contains(name)) {
                    RunHandler(handler, a);
                    handled = true;
                    break;
                }
            if (!handled) Log::Error("Input script: unknown action " + a.dump());
        }
    }
}

}  // namespace eng
