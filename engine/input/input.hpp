#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/field_traits.hpp"

namespace eng {

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Mouse0,
    Mouse1,
    Mouse2,
    Count
};

KeyCode KeyFromName(const std::string& name);  // "W", "Space", "F9", ... (None when unknown)
const char* KeyName(KeyCode k);

// Keyboard, mouse and touch state for the current frame. Backends (the window, a scripted input
// file, tests) feed events; the frame loop calls BeginFrame() once per frame before any update.
// BeginFrame first runs the event source (the window's event pump), so an event that arrived
// since the last frame is this frame's: its edge and the pointer position it carries are seen by
// every system and component of the frame that starts.
// Axes "Horizontal" and "Vertical" come from WASD and the arrow keys, in -1..1, moving towards
// the pressed direction with sensitivity and back with gravity (GetAxisRaw gives -1/0/1).
class Input {
  public:
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static float GetAxis(const std::string& axis);
    static float GetAxisRaw(const std::string& axis);
    static bool GetMouseButton(int b);
    static bool GetMouseButtonDown(int b);
    static bool GetMouseButtonUp(int b);
    // Pixels, origin bottom-left as the engine reports it.
    static Vec2 mousePosition();
    static bool anyKey();

    struct Touch {
        int fingerId;
        Vec2 position;
        enum Phase { Began, Moved, Stationary, Ended, Canceled } phase;
    };
    static const std::vector<Touch>& touches();

    // Backends.
    static void SetKey(KeyCode k, bool down);
    static void SetMouseButton(int b, bool down);
    static void SetMousePosition(Vec2 p);
    static void SetTouches(std::vector<Touch> t);
    static void ReleaseAll();

    // The function that drains pending device events into the setters above (the window sets
    // it while it is open; an empty function removes it).
    static void SetEventSource(std::function<void()> poll);

    // Frame loop: polls the event source, publishes the edges seen since the last frame and
    // advances axis smoothing.
    static void BeginFrame(float unscaledDelta);
    static void ResetState();
};

// Replays a timeline of input actions from JSON, frame by frame:
// [{"frame": 10, "key": "W", "down": true}, {"frame": 70, "key": "W", "down": false},
//  {"frame": 90, "tap": "Space"}, {"frame": 120, "click": "path/to/widget"},
//  {"frame": 130, "mouse": [x, y], "button": 0, "down": true}, {"frame": 200, "pause": true},
//  {"frame": 300, "quit": true}]
// Actions other than keys and mouse are handed to handlers registered by name ("click" is the
// interface layer's). A malformed entry (a missing frame, a field of the wrong type, a handler
// that refuses its value) is a logged error and is skipped; the rest of the timeline plays.
class ScriptedInput {
  public:
    using ActionHandler = std::function<void(const Json& action)>;
    static bool LoadFile(const std::string& path);
    static bool Load(const Json& timeline, const std::string& label = "input");
    static void RegisterAction(const std::string& name, ActionHandler handler);
    // An action whose value is a boolean ({"frame": 9, "pause": true}); any other value is a
    // logged error and the entry is skipped.
    static void RegisterFlagAction(const std::string& name, std::function<void(bool)> handler);
    // Frame loop: applies the actions of the frame that starts now.
    static void Apply(int64_t frame);
    static bool Active();
    static void Clear();
};

}  // namespace eng
