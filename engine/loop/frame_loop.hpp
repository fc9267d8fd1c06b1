#pragma once

#include <functional>
#include <string>

#include "engine/loop/engine_system.hpp"

namespace eng {

struct EngineConfig {
    std::string contentRoot = "content";
    std::string dataDir;  // persistent data folder
    std::string version = "0.1.0";
    bool headless = true;
    double headlessFrameDelta = 1.0 / 60.0;
};

// The frame loop. The phase order lives in Step() and nowhere else.
class FrameLoop {
  public:
    static void Init(const EngineConfig& config);
    // Runs one frame that advanced `unscaledDelta` seconds of real time (headless: fixed delta).
    static void Step(double unscaledDelta);
    // Steps `frames` frames of the headless delta.
    static void StepFrames(int frames);
    // Steps until `seconds` of unscaled time have passed (headless delta per frame).
    static void StepSeconds(double seconds);
    // Destroys every object and routine, resets time (tests and shutdown).
    static void Reset();
    static void Shutdown();
    static const EngineConfig& Config();
    static double HeadlessDelta();
};

}  // namespace eng
