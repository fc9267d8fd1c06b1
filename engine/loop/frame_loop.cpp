#include "engine/loop/frame_loop.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/frame_profile.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/platform.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/application.hpp"
#include "engine/scene/content.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/project_settings.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/world.hpp"
#include "engine/time/time.hpp"

namespace eng {
namespace {

// How far short of a whole step a sum of deltas may fall and still count as one (rounding).
constexpr double kStepSlack = 1e-6;
// The most fixed steps one frame runs; a longer frame drops the whole steps past them.
constexpr int kMaxFixedSteps = 8;

struct LoopState {
    EngineConfig config;
    std::vector<EngineSystem*> systems;
    double fixedAccumulator = 0;
    bool initialised = false;
};

LoopState& L() {
    static LoopState s;
    return s;
}

const char* SystemName(SystemId id) {
    switch (id) {
        case SystemId::Physics:
            return "Physics";
        case SystemId::Ui:
            return "Ui";
        case SystemId::Navigation:
            return "Navigation";
        case SystemId::Animation:
            return "Animation";
        case SystemId::Render:
            return "Render";
        case SystemId::Particles:
            return "Particles";
        case SystemId::Audio:
            return "Audio";
    }
    return "System";
}

// "Physics FixedStep": the profile's name for one hook of one system, made once.
const char* ProfileName(SystemId id, const char* hook) {
    static std::map<std::pair<SystemId, const char*>, std::string> names;
    auto it = names.find({id, hook});
    if (it == names.end())
        it =
            names.emplace(std::make_pair(id, hook), std::string(SystemName(id)) + " " + hook).first;
    return it->second.c_str();
}

template <class Fn>
void ForSystems(const char* hook, Fn fn) {
    auto snapshot = L().systems;
    for (EngineSystem* s : snapshot) {
        FrameProfile::Scope timed(FrameProfile::Enabled() ? ProfileName(s->id(), hook) : nullptr);
        try {
            fn(*s);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

void ResumeRoutines(Routines::Phase phase, const char* name) {
    FrameProfile::Scope timed(name);
    Routines::Resume(phase);
}

}  // namespace

// The order of the engine's systems within every hook of the frame, first to last. Physics
// comes first so that the queries of every later system see the colliders as the frame's
// components left them; audio comes last, after the frame was drawn.
constexpr SystemId kSystemOrder[] = {
    SystemId::Physics,     // FrameBegin, FixedStep, PreLateUpdate: collider sync and triggers
    SystemId::Ui,          // FrameBegin: layout and pointer; PreLateUpdate: tweens
    SystemId::Navigation,  // PreLateUpdate: agents move; SceneChanged: meshes rebuilt
    SystemId::Animation,   // PreLateUpdate: animators step
    SystemId::Render,      // FrameBegin: window events; Render: draw and present
    SystemId::Particles,   // PreLateUpdate: particles step
    SystemId::Audio,       // Render: the frame's sound is mixed
};

std::span<const SystemId> SystemOrder() {
    return kSystemOrder;
}

void RegisterSystem(EngineSystem* system) {
    auto& v = L().systems;
    if (std::find(v.begin(), v.end(), system) != v.end()) return;
    v.push_back(system);
    const auto rank = [](const EngineSystem* s) {
        return std::find(std::begin(kSystemOrder), std::end(kSystemOrder), s->id()) -
               std::begin(kSystemOrder);
    };
    std::stable_sort(v.begin(), v.end(),
                     [&](EngineSystem* a, EngineSystem* b) { return rank(a) < rank(b); });
}

void UnregisterSystem(EngineSystem* system) {
    std::erase(L().systems, system);
}

void FrameLoop::Init(const EngineConfig& config) {
    auto& l = L();
    l.config = config;
    Content::SetRoot(config.contentRoot);
    Application::SetVersion(config.version);
    if (!config.dataDir.empty()) Application::SetPersistentDataPath(config.dataDir);
    LoadProjectSettings();
    l.initialised = true;
}

const EngineConfig& FrameLoop::Config() {
    return L().config;
}
double FrameLoop::HeadlessDelta() {
    return L().config.headlessFrameDelta;
}

// The one place that fixes the order of a frame.
void FrameLoop::Step(double unscaledDelta) {
    auto& l = L();
    World& world = World::Get();
    Time::State& t = Time::Mutable();
    if (!(std::isfinite(unscaledDelta) && unscaledDelta > 0)) unscaledDelta = 0.0;
    const float frameDelta = static_cast<float>(unscaledDelta);

    // Clock.
    t.frameCount += 1;
    t.unscaledDelta = unscaledDelta;
    t.unscaledTime += unscaledDelta;
    t.realtime += unscaledDelta;
    t.delta = std::min(unscaledDelta, t.maxDelta) * t.timeScale;
    t.time += t.delta;

    // Input and platform callbacks.
    ScriptedInput::Apply(t.frameCount);  // this frame's scripted events are seen this frame
    Input::BeginFrame(frameDelta);
    platform::Platform::Tick(frameDelta);
    ForSystems("FrameBegin", [&](EngineSystem& s) { s.FrameBegin(frameDelta); });

    // Fixed steps.
    world.RunStarts();
    if (t.timeScale > 0) {
        l.fixedAccumulator += t.delta;
        int steps = 0;
        while (l.fixedAccumulator >= t.fixedDelta - kStepSlack && steps < kMaxFixedSteps) {
            l.fixedAccumulator -= t.fixedDelta;
            ++steps;
            t.inFixed = true;
            t.fixedTime += t.fixedDelta * t.timeScale;
            world.RunFixedUpdate();
            const float fixedDelta = static_cast<float>(t.fixedDelta);
            ForSystems("FixedStep", [&](EngineSystem& s) { s.FixedStep(fixedDelta); });
            ResumeRoutines(Routines::Phase::FixedStep, "Routines FixedStep");
            t.inFixed = false;
        }
        // Whole steps past the limit are dropped; the part of a step left over is kept.
        if (steps == kMaxFixedSteps)
            l.fixedAccumulator = std::fmod(l.fixedAccumulator, t.fixedDelta);
    }

    // Update, routines, late update.
    world.RunStarts();
    world.RunUpdate();
    ResumeRoutines(Routines::Phase::Update, "Routines Update");
    const float delta = static_cast<float>(t.delta);
    ForSystems("PreLateUpdate", [&](EngineSystem& s) { s.PreLateUpdate(delta); });
    world.RunLateUpdate();

    // End of frame: routines waiting for it, deferred destruction, scene loads.
    ResumeRoutines(Routines::Phase::EndOfFrame, "Routines EndOfFrame");
    world.FlushDestroyed();
    if (SceneManager::HasPendingLoads()) {
        FrameProfile::Scope timed("Scene loads");
        SceneManager::ProcessPendingLoads();
        world.FlushDestroyed();
        ForSystems("SceneChanged", [&](EngineSystem& s) { s.SceneChanged(); });
    }

    // Draw.
    ForSystems("Render", [&](EngineSystem& s) { s.Render(); });
}

void FrameLoop::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Step(L().config.headlessFrameDelta);
}

void FrameLoop::StepSeconds(double seconds) {
    const double target = Time::unscaledTime() + seconds;
    while (Time::unscaledTime() + kStepSlack < target)
        Step(L().config.headlessFrameDelta);
}

void FrameLoop::Reset() {
    Routines::Reset();
    World::Get().Reset();
    Routines::Reset();
    SceneManager::ClearPendingLoads();
    Prefabs::ClearCache();
    ForSystems("Shutdown", [](EngineSystem& s) { s.Shutdown(); });
    Time::Reset();
    Input::ResetState();
    ScriptedInput::Clear();
    platform::Platform::Reset();
    Application::ResetState();
    L().fixedAccumulator = 0;
}

void FrameLoop::Shutdown() {
    Application::NotifyQuitting();
    Reset();
    L().systems.clear();
}

}  // namespace eng
