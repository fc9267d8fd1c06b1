#pragma once

#include <span>

namespace eng {

// The engine's systems. Their order within each hook is stated once, in SystemOrder().
enum class SystemId { Physics, Ui, Navigation, Animation, Render, Particles, Audio };

// A subsystem driven by the frame loop (physics, navigation, animation, audio, rendering, UI).
// Each hook runs at a fixed point of the frame:
//   input -> fixed steps [FixedUpdate components, FixedStep, fixed routines]
//   -> Update components -> routines -> PreLateUpdate -> LateUpdate components -> end of frame
//   (EndOfFrame routines, deferred destroy, scene loads) -> Render.
// Within a hook the systems run in the order of SystemOrder(); two systems with the same id run
// in the order they were registered.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // Places the system in SystemOrder().
    virtual SystemId id() const = 0;
    // Once per frame, after input was read, before the fixed steps.
    virtual void FrameBegin(float /*unscaledDelta*/) {}
    // Each fixed step, after the components' FixedUpdate (physics simulation, trigger callbacks).
    virtual void FixedStep(float /*fixedDelta*/) {}
    // After every component's Update and the routines (agents, animators).
    virtual void PreLateUpdate(float /*delta*/) {}
    // After LateUpdate and the end-of-frame work: draw the frame.
    virtual void Render() {}
    // Scene objects were destroyed or loaded; drop cached pointers.
    virtual void SceneChanged() {}
    // The engine shuts down or resets (tests): release everything.
    virtual void Shutdown() {}
};

// The order of the systems within every hook of the frame, first to last.
std::span<const SystemId> SystemOrder();

// Registration of systems with the loop (see engine/loop/frame_loop.hpp).
void RegisterSystem(EngineSystem* system);
void UnregisterSystem(EngineSystem* system);

}  // namespace eng
