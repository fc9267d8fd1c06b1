// The game in a real window (1280 x 720) stepped by the fixed frame delta, so that every run shows
// the same frames: the menu, Play, the forest with the mouse standing at its spawn, the forest
// hole's lobby (the mouse taken through the hole's entrance), the cottage and the winter forest
// (its sky a cube of six pictures). For each place it prints the median drawing time of a frame
// (drawing and presenting, wall clock), the median simulation time (the rest of the frame), the
// frames a second they allow, and the CPU time of a frame on the main thread and on all threads
// (the software GL driver rasterises on threads of its own). In the forest the sky's own cost
// too: the authored gradient, the winter forest's cube of six pictures and no sky, frame by frame
// in turn, so that the machine's load weighs on each alike.
//   build/bench/bench/window_bench [frames per measure, default 600] [--shots DIR]
// With --shots, a screenshot of each place is written to DIR (forest.png, hole.png, cottage.png,
// winter.png).
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/foundation/managers.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/player/teleport.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"
#include "game/session/register.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string ActiveScene() {
    const eng::Scene* s = eng::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

void Step(int frames) {
    for (int i = 0; i < frames; ++i)
        eng::FrameLoop::Step(eng::FrameLoop::HeadlessDelta());
}

struct FrameCost {
    double wall = 0, drawing = 0, cpu = 0, allCpu = 0;
};

FrameCost StepMeasured() {
    const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double allCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = Clock::now();
    eng::FrameLoop::Step(eng::FrameLoop::HeadlessDelta());
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            eng::render::Renderer::LastFrameSeconds(), CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu,
            CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - allCpu};
}

void Report(const char* place, int frames) {
    std::vector<double> drawing, simulation, cpu;
    for (int i = 0; i < frames; ++i) {
        const FrameCost c = StepMeasured();
        drawing.push_back(c.drawing);
        simulation.push_back(std::max(0.0, c.wall - c.drawing));
        cpu.push_back(c.cpu);
    }
    const double d = Median(drawing), s = Median(simulation);
    std::printf(
        "%-8s drawing %6.2f ms, simulation %5.2f ms, main thread CPU %6.2f ms a frame "
        "(median of %d): %.1f frames a second\n",
        place, d * 1e3, s * 1e3, Median(cpu) * 1e3, frames, 1.0 / (d + s));
}

void Shot(const std::string& dir, const char* name) {
    if (dir.empty()) return;
    eng::render::Renderer::RequestScreenshot(dir + "/" + name);
    Step(1);
}

// The sky's cost: the scene's own sky, the winter forest's sky and no sky, frame by frame in turn.
void ReportSky(int frames, const std::optional<eng::render::SkyMaterial>& other) {
    eng::render::RenderSettings* settings = eng::render::RenderSettings::Current();
    if (!settings) return;
    const auto own = settings->skybox;
    const std::optional<eng::render::SkyMaterial> kinds[3] = {own, other, std::nullopt};
    const char* names[3] = {"own sky", "other sky", "no sky"};
    std::vector<double> seconds[3], allCpu[3];
    for (int i = 0; i < frames; ++i) {
        settings->skybox = kinds[i % 3];
        const FrameCost c = StepMeasured();
        seconds[i % 3].push_back(c.drawing);
        allCpu[i % 3].push_back(c.allCpu);
    }
    settings->skybox = own;
    const double none = Median(seconds[2]), noneCpu = Median(allCpu[2]);
    for (int k = 0; k < 3; ++k)
        std::printf(
            "  %-9s drawing %6.2f ms a frame (%+.1f %% against no sky), CPU on all "
            "threads %6.2f ms (%+.1f %%)\n",
            names[k], Median(seconds[k]) * 1e3, (Median(seconds[k]) / none - 1) * 100,
            Median(allCpu[k]) * 1e3, (Median(allCpu[k]) / noneCpu - 1) * 100);
}

// The sky of another scene's environment prefab, as authored.
std::optional<eng::render::SkyMaterial> SkyOf(const std::string& prefabFile) {
    std::ifstream in(prefabFile);
    const eng::Json j = eng::Json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("components")) return std::nullopt;
    for (const eng::Json& c : j["components"]) {
        if (c.value("type", "") != "TeleportEnviromentSetting") continue;
        eng::render::SkyMaterial sky;
        std::string err;
        if (c.contains("fields") && c["fields"].contains("skyBoxMat") &&
            eng::FieldTraits<eng::render::SkyMaterial>::Read(c["fields"]["skyBoxMat"], sky, err))
            return sky;
    }
    return std::nullopt;
}

bool EnterHole() {
    eng::GameObject* entrance = eng::GameObject::Find("EntrancePassage");
    eng::GameObject* player = eng::GameObject::FindWithTag("Player");
    auto* teleport = entrance ? entrance->GetComponent<Teleport>() : nullptr;
    auto* teleporter = player ? player->GetComponentInChildren<PlayerTeleporter>(true) : nullptr;
    if (!teleport || !teleporter) return false;
    teleporter->Teleporting(teleport);
    return true;
}

bool StepUntilScene(const std::string& name) {
    for (int i = 0; i < 600 && ActiveScene() != name; ++i)
        Step(1);
    return ActiveScene() == name;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    std::string shots;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--shots" && i + 1 < argc)
            shots = argv[++i];
        else
            frames = std::max(30, std::atoi(argv[i]));
    }
    const auto data = std::filesystem::temp_directory_path() /
                      ("brambleton-window-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    eng::Log::SetConsoleEnabled(false);
    eng::EngineConfig cfg;
    cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
    cfg.dataDir = data.string();
    cfg.headless = false;
    eng::FrameLoop::Init(cfg);
    if (!eng::render::Renderer::OpenWindow({})) {
        std::fprintf(stderr, "window_bench: no window could be opened\n");
        return 1;
    }
    ApplicationQuittingChecker::Initialize();
    RegisterEveryComponent();
    if (!eng::SceneManager::LoadSceneNow("Menu")) return 1;
    eng::ScriptedInput::Load(eng::Json::parse(
        R"([{"frame": 150, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}])"));
    Step(150);
    if (!StepUntilScene("Forest")) {
        std::fprintf(stderr, "window_bench: Play did not reach the forest\n");
        return 1;
    }
    Step(300);  // the creatures' warm-up
    Report("forest", frames);
    Shot(shots, "forest.png");
    ReportSky(frames, SkyOf(cfg.contentRoot + "/prefabs/environment/ForestWinterEnvironment.json"));
    if (!EnterHole()) {
        std::fprintf(stderr, "window_bench: the mouse could not enter the hole\n");
        return 1;
    }
    Step(60);
    Report("hole", frames);
    Shot(shots, "hole.png");
    if (auto* transitions = SceneTransitionCoordinator::Instance()) {
        transitions->LoadScene("Cottage", {true, true});
        if (StepUntilScene("Cottage")) {
            Step(120);
            Report("cottage", frames);
            Shot(shots, "cottage.png");
        }
        transitions->LoadScene("ForestWinter", {true, true});
        if (StepUntilScene("ForestWinter")) {
            Step(120);
            Report("winter", frames);
            Shot(shots, "winter.png");
        }
    }
    eng::FrameLoop::Shutdown();
    std::filesystem::remove_all(data);
    return 0;
}
