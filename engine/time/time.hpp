#pragma once

#include <cstdint>

namespace eng {

// The engine clock. Game code reads it; only the frame loop advances it.
// Scaled time stops while `timeScale` is 0; unscaled time always runs. Times are kept in double,
// so that a frame's step stays exact however long the game has run; deltas are read as float.
struct TimeState {
    double delta = 0, unscaledDelta = 0, fixedDelta = 0.02, maxDelta = 1.0 / 3.0;
    double time = 0, fixedTime = 0, unscaledTime = 0, realtime = 0;
    float timeScale = 1;
    int64_t frameCount = 0;
    bool inFixed = false;
};

class Time {
  public:
    using State = TimeState;
    static float deltaTime() {
        return static_cast<float>(s_.inFixed ? s_.fixedDelta * s_.timeScale : s_.delta);
    }
    static float unscaledDeltaTime() { return static_cast<float>(s_.unscaledDelta); }
    static float fixedDeltaTime() { return static_cast<float>(s_.fixedDelta); }
    static void SetFixedDeltaTime(double v) { s_.fixedDelta = v > 0 ? v : s_.fixedDelta; }
    static double time() { return s_.inFixed ? s_.fixedTime : s_.time; }
    static double fixedTime() { return s_.fixedTime; }
    static double unscaledTime() { return s_.unscaledTime; }
    static double realtimeSinceStartup() { return s_.realtime; }
    static float timeScale() { return s_.timeScale; }
    static void SetTimeScale(float v) { s_.timeScale = v < 0 ? 0 : v; }
    static int64_t frameCount() { return s_.frameCount; }
    static bool inFixedTimeStep() { return s_.inFixed; }
    // The largest scaled delta one frame may advance.
    static float maximumDeltaTime() { return static_cast<float>(s_.maxDelta); }

    // Frame loop only.
    static State& Mutable() { return s_; }
    static void Reset() { s_ = State{}; }

  private:
    static inline State s_{};
};

}  // namespace eng
