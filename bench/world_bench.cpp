// The whole game headless, as the executable runs it: the menu, Play, the forest with its
// authored population (creatures, items, physics, navigation, the mouse walking in wide
// circles), then the same in the cottage. Prints for each scene the mean cost of a frame without
// the profiler, the split of that cost by component type and engine system (a second run with
// the profiler on, whose own overhead is reported), and the wall time of the scene change.
//   build/bench/bench/world_bench [frames per measure, default 3600] [--window] [--creatures N]
// With --window the frames are drawn in a real window (1280 x 720), and the frames per second
// and the split between drawing and simulation are printed too. --creatures N adds N creature
// models (brains off) in front of the mouse, which then stands still. --environment (with
// --window) then stops the mouse and draws the forest with its sky and fog each switched off in
// turn, and prints the median drawing time of each combination.
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/frame_profile.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/managers.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"
#include "game/session/register.hpp"

namespace {

using Clock = std::chrono::steady_clock;

void Boot(const std::string& dataDir, bool window) {
    eng::Log::SetConsoleEnabled(false);
    eng::EngineConfig cfg;
    cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
    cfg.dataDir = dataDir;
    cfg.headless = !window;
    eng::FrameLoop::Init(cfg);
    if (!window || !eng::render::Renderer::OpenWindow({})) eng::render::Renderer::UseNull();
    ApplicationQuittingChecker::Initialize();
    RegisterEveryComponent();
}

std::string ActiveScene() {
    const eng::Scene* s = eng::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

// Places `count` more creature models (of the forest's kinds, their brains switched off) in a
// ring in front of the mouse, so that the window draws a fuller population than a new game's.
void AddCreatureModels(int count) {
    static const char* kinds[] = {"Squirrel", "Mouse",  "Spider", "Snake",
                                  "Hornet",   "Badger", "Weasel"};
    eng::GameObject* player = eng::GameObject::FindWithTag("Player");
    if (!player || count <= 0) return;
    const eng::Vec3 at = player->transform()->position();
    const eng::Vec3 ahead = player->transform()->forward();
    for (int i = 0; i < count; ++i) {
        const float side = (static_cast<float>(i % 5) - 2.0f) * 2.5f, dist = 6.0f + 3.0f * (i / 5);
        const eng::Vec3 right{ahead.z, 0, -ahead.x};
        const eng::Vec3 p = at + ahead * dist + right * side;
        eng::GameObject* c = eng::Prefabs::Instantiate(
            std::string("prefabs/creatures/") + kinds[i % 7] + ".json", p, eng::Quat::Identity());
        if (!c) continue;
        for (auto& comp : c->components())
            if (comp.get() != c->transform() &&
                !dynamic_cast<eng::render::PrimitiveRenderer*>(comp.get()))
                comp->SetEnabled(false);
    }
}

// The mouse walks forward and turns for a while every few seconds: wide circles through the place.
bool g_walk = true;
void Walk(long frame) {
    eng::Input::SetKey(eng::KeyCode::W, g_walk);
    eng::Input::SetKey(eng::KeyCode::A, g_walk && frame % 300 < 40);
}

// Steps `frames` walking frames and returns the mean wall time of one.
double MeasureFrames(int frames, long& frame) {
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        Walk(++frame);
        eng::FrameLoop::Step(eng::FrameLoop::HeadlessDelta());
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / frames;
}

void Report(const char* place, int frames, long& frame) {
    MeasureFrames(600, frame);  // warm-up of the place: spawners, creatures, caches
    const double plain = MeasureFrames(frames, frame);
    eng::FrameProfile::Clear();
    eng::FrameProfile::SetEnabled(true);
    const double profiled = MeasureFrames(frames, frame);
    eng::FrameProfile::SetEnabled(false);
    std::printf("\n%s: %.3f ms a frame (%.1f %% of a 60 Hz frame); with the profiler %.3f ms\n",
                place, plain * 1e3, plain * 60 * 100, profiled * 1e3);
    double listed = 0;
    for (const auto& e : eng::FrameProfile::Totals()) {
        const double perFrame = e.seconds / frames;
        listed += perFrame;
        if (perFrame < 1e-6) continue;
        std::printf("  %8.1f us  %6.1f calls  %s\n", perFrame * 1e6,
                    static_cast<double>(e.calls) / frames, e.name.c_str());
    }
    std::printf("  %8.1f us  measured in all (the rest is the loop, input and the clock)\n",
                listed * 1e6);
    if (!eng::render::Renderer::IsNull()) {
        double drawing = 0;
        for (const auto& e : eng::FrameProfile::Totals())
            if (e.name == "Render Render") drawing = e.seconds / frames;
        std::printf("  window: %.1f frames a second; drawing %.3f ms, simulation %.3f ms a frame\n",
                    1.0 / plain, drawing * 1e3,
                    profiled - drawing > 0 ? (profiled - drawing) * 1e3 : 0);
    }
}

// The drawing cost of the scene's sky and fog. The mouse stands still, so every frame shows the
// same view, and the four combinations take turns frame by frame, so that the machine's load
// weighs on each alike; each is given as the median of its frames' drawing times.
void ReportEnvironment(int frames, long& frame) {
    eng::render::RenderSettings* settings = eng::render::RenderSettings::Current();
    if (!settings || eng::render::Renderer::IsNull()) return;
    const auto sky = settings->skybox;
    const bool fog = settings->fog;
    const char* names[] = {"sky and fog", "fog, no sky", "sky, no fog", "neither"};
    const bool walking = g_walk;
    g_walk = false;
    MeasureFrames(60, frame);  // the mouse comes to a stop
    std::vector<double> seconds[4];
    for (int i = 0; i < frames; ++i) {
        const int v = i % 4;
        settings->skybox = v % 2 == 0 ? sky : std::nullopt;
        settings->fog = v < 2 && fog;
        MeasureFrames(1, frame);
        seconds[v].push_back(eng::render::Renderer::LastFrameSeconds());
    }
    settings->skybox = sky;
    settings->fog = fog;
    g_walk = walking;
    double median[4];
    for (int v = 0; v < 4; ++v) {
        std::sort(seconds[v].begin(), seconds[v].end());
        median[v] = seconds[v][seconds[v].size() / 2];
    }
    std::printf("\nsky and fog, the mouse standing, %d frames each (median drawing time):\n",
                frames / 4);
    for (int v = 0; v < 4; ++v)
        std::printf("  %-12s %7.3f ms a frame (%+.1f %% against neither)\n", names[v],
                    median[v] * 1e3, (median[v] / median[3] - 1) * 100);
}

// Steps until the active scene is `name` and its first frames ran; returns the wall seconds.
double StepUntilScene(const std::string& name, long& frame) {
    const auto start = Clock::now();
    for (int i = 0; i < 600 && ActiveScene() != name; ++i) {
        ++frame;
        eng::FrameLoop::Step(eng::FrameLoop::HeadlessDelta());
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 3600;
    int extraCreatures = 0;
    bool window = false;
    bool environment = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--window") {
            window = true;
        } else if (std::string(argv[i]) == "--environment") {
            environment = true;
        } else if (std::string(argv[i]) == "--creatures" && i + 1 < argc) {
            extraCreatures = std::atoi(argv[++i]);
            g_walk = false;  // the mouse stands and looks at them
        } else
            frames = std::max(60, std::atoi(argv[i]));
    }
    const auto data = std::filesystem::temp_directory_path() /
                      ("brambleton-world-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    Boot(data.string(), window);
    long frame = 0;
    if (!eng::SceneManager::LoadSceneNow("Menu")) {
        std::fprintf(stderr, "world_bench: the menu scene did not load\n");
        return 1;
    }
    eng::ScriptedInput::Load(eng::Json::parse(
        R"([{"frame": 150, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}])"));
    for (; frame < 149; ++frame)  // the click comes with the next frame
        eng::FrameLoop::Step(eng::FrameLoop::HeadlessDelta());
    const double toForest = StepUntilScene("Forest", frame);
    if (ActiveScene() != "Forest") {
        std::fprintf(stderr, "world_bench: Play did not reach the forest\n");
        return 1;
    }
    std::printf("menu -> forest: %.0f ms of wall time\n", toForest * 1e3);
    MeasureFrames(120, frame);  // the creatures' warm-up
    AddCreatureModels(extraCreatures);
    if (extraCreatures > 0)
        std::printf("%d more creature models stand in front of the standing mouse\n",
                    extraCreatures);
    Report("Forest", frames, frame);
    if (environment) ReportEnvironment(frames, frame);

    auto* transitions = SceneTransitionCoordinator::Instance();
    if (transitions) {
        SceneTransitionCoordinator::TransitionOptions player{true, true};
        const auto start = Clock::now();
        transitions->LoadScene("Cottage", player);
        StepUntilScene("Cottage", frame);
        std::printf("\nforest -> cottage: %.0f ms of wall time\n",
                    std::chrono::duration<double>(Clock::now() - start).count() * 1e3);
        if (ActiveScene() == "Cottage") Report("Cottage", frames, frame);
    }
    eng::FrameLoop::Shutdown();
    std::filesystem::remove_all(data);
    return 0;
}
