// The whole forest as a player meets it, on the authored content: a saved game with a spouse and
// two children, Play from the menu, the loading card and the first hint cards closed as soon as
// they can be, then the mouse walking wide circles through the forest with its family following,
// the game screen and the world panels live and a quest running. Prints
//  - start-up: the wall time from pressing Play to the first frame with a mouse and to the first
//    frame in which the mouse answers movement input (W held from the press on), with the frames;
//  - what is live after the warm-up (followers, panels shown, the quest, the game screen);
//  - the cost of a frame over the measured frames: CPU time on the main thread and on all
//    threads and wall time, mean and median;
//  - the same frames again with the frame profiler on, split by subsystem: the engine's systems
//    and, for the components, the floor that registers their type, with each one's largest items.
// With --window the frames are drawn in a real window (1280 x 720): start-up is paced by the wall
// clock as the executable paces it, and the frames a second with drawing and simulation apart are
// printed; --shot FILE writes the last frame as a PNG.
//   build/bench/bench/played_forest_bench [frames, default 3000] [--window] [--shot FILE]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/family_save.hpp"
#include "bench/subsystem_split.hpp"
#include "engine/core/frame_profile.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/loop/frame_pacer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/state_dump.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPlay = "UIRoot/MenuWindow/Panel/Buttons/PlayButton";
constexpr const char* kHintClose = "UIRoot/IucWindow/Panel/Buttons/Close";
constexpr const char* kHintNext = "UIRoot/IucWindow/Panel/Buttons/Next";
constexpr const char* kAdviceClose = "UIRoot/LoadingAdvice/Advice/Card/Frame/Close";
constexpr const char* kHud = "UIRoot/GameWindow/Hud";
// A mouse that moved this far between two frames answered the key.
constexpr float kMovedMetres = 0.01f;

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

std::string ActiveScene() {
    const eng::Scene* s = eng::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

bool Shown(const char* path) {
    const eng::GameObject* go = eng::ui::UiSystem::Find(path);
    return go && go->activeInHierarchy();
}

// A player who reads no hints: an open card is closed (or paged on) the frame it can be.
void CloseHints() {
    if (Shown(kAdviceClose)) eng::ui::UiSystem::Click(kAdviceClose);
    if (Shown(kHintClose))
        eng::ui::UiSystem::Click(kHintClose);
    else if (Shown(kHintNext))
        eng::ui::UiSystem::Click(kHintNext);
}

// The frame loop as the executable runs it: the wall clock's deltas, paced, with a window; the
// fixed delta, as fast as it goes, headless.
struct Stepper {
    bool paced = false;
    eng::FramePacer pacer = eng::FramePacer::System();
    long frame = 0;
    void Step() {
        ++frame;
        eng::FrameLoop::Step(paced ? pacer.NextFrame(60) : eng::FrameLoop::HeadlessDelta());
    }
};

// The mouse walks forward and turns for a while every few seconds: wide circles.
void Walk(long frame) {
    eng::Input::SetKey(eng::KeyCode::W, true);
    eng::Input::SetKey(eng::KeyCode::A, frame % 300 < 40);
}

eng::Vec3 PlayerAt(bool& found) {
    const eng::GameObject* player = eng::GameObject::FindWithTag("Player");
    found = player != nullptr;
    return player ? player->transform()->position() : eng::Vec3{};
}

// Presses Play and steps, W held, until the mouse walks; false when it never does.
bool StartUp(Stepper& stepper) {
    if (!eng::ui::UiSystem::Click(kPlay)) return false;
    const auto pressed = Clock::now();
    const long first = stepper.frame;
    double spawned = -1;
    long spawnedFrame = 0;
    eng::Vec3 last{};
    bool had = false;
    for (int i = 0; i < 1200; ++i) {
        eng::Input::SetKey(eng::KeyCode::W, true);
        CloseHints();
        stepper.Step();
        bool found = false;
        const eng::Vec3 at = PlayerAt(found);
        if (found && spawned < 0) spawned = Seconds(pressed), spawnedFrame = stepper.frame;
        const eng::Vec3 d = at - last;
        if (found && had && std::hypot(d.x, d.z) > kMovedMetres) {
            std::printf(
                "menu -> controllable mouse: %.0f ms of wall time, %ld frames (the mouse "
                "appears after %.0f ms, %ld frames)\n",
                Seconds(pressed) * 1e3, stepper.frame - first, spawned * 1e3, spawnedFrame - first);
            return true;
        }
        last = at;
        had = found;
    }
    return false;
}

// What the measured frames hold, from the game's own snapshot.
bool ReportLive() {
    const eng::Json d = StateDump::Collect();
    const auto count = [](const eng::Json& list, const char* flag) {
        int n = 0;
        if (list.is_array())
            for (const eng::Json& e : list)
                n += e.value(flag, false) ? 1 : 0;
        return n;
    };
    const eng::Json& family = d.value("family", eng::Json::object());
    const eng::Json followers = family.value("followers", eng::Json::array());
    const eng::Json panels =
        d.value("worldPanels", eng::Json::object()).value("panels", eng::Json::array());
    const eng::Json current = d.value("quest", eng::Json::object()).value("current", eng::Json());
    const std::string quest = current.is_object() ? current.value("id", std::string()) : "none";
    std::printf(
        "live: scene %s, %zu followers, %d of %zu world panels shown, quest %s, game "
        "screen %s\n",
        ActiveScene().c_str(), followers.size(), count(panels, "shown"), panels.size(),
        quest.c_str(), Shown(kHud) ? "shown" : "hidden");
    return ActiveScene() == "Forest" && followers.size() >= 2 && current.is_object() && Shown(kHud);
}

struct FrameCosts {
    std::vector<double> cpu, allCpu, wall, drawing;
};

FrameCosts Measure(Stepper& stepper, int frames) {
    FrameCosts c;
    for (int i = 0; i < frames; ++i) {
        Walk(stepper.frame);
        CloseHints();
        const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double allCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = Clock::now();
        stepper.Step();
        c.wall.push_back(Seconds(start));
        c.cpu.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu);
        c.allCpu.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - allCpu);
        c.drawing.push_back(eng::render::Renderer::LastFrameSeconds());
    }
    return c;
}

void ReportCosts(const FrameCosts& c, int frames, bool window) {
    std::printf(
        "a frame, %d frames: CPU %.3f ms main thread (median %.3f), %.3f ms all threads; "
        "wall %.3f ms (median %.3f)\n",
        frames, Mean(c.cpu) * 1e3, Median(c.cpu) * 1e3, Mean(c.allCpu) * 1e3, Mean(c.wall) * 1e3,
        Median(c.wall) * 1e3);
    if (!window) return;
    std::vector<double> simulation;
    for (size_t i = 0; i < c.wall.size(); ++i)
        simulation.push_back(std::max(0.0, c.wall[i] - c.drawing[i]));
    const double d = Median(c.drawing), s = Median(simulation);
    std::printf(
        "window: %.1f frames a second (median frame); drawing %.2f ms, simulation %.2f ms"
        " a frame (medians); mean frame %.2f ms\n",
        1.0 / (d + s), d * 1e3, s * 1e3, Mean(c.wall) * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 3000;
    bool window = false;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--window")
            window = true;
        else if (a == "--shot" && i + 1 < argc)
            shot = argv[++i];
        else
            frames = std::max(60, std::atoi(argv[i]));
    }
    const auto data = std::filesystem::temp_directory_path() /
                      ("brambleton-played-forest-" + std::to_string(::getpid()));
    bench_support::WriteFamilySave(data);
    eng::Log::SetConsoleEnabled(false);
    eng::EngineConfig cfg;
    cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
    cfg.dataDir = data.string();
    cfg.headless = !window;
    eng::FrameLoop::Init(cfg);
    if (!window || !eng::render::Renderer::OpenWindow({})) eng::render::Renderer::UseNull();
    window = !eng::render::Renderer::IsNull();
    ApplicationQuittingChecker::Initialize();
    const bench_support::SubsystemSplit split = bench_support::SubsystemSplit::RegisterEveryFloor();
    if (!eng::SceneManager::LoadSceneNow("Menu")) return 1;
    Stepper stepper;
    stepper.paced = window;
    for (int i = 0; i < 150; ++i)  // the menu's own start: sign-in, the save, the session
        stepper.Step();
    if (!StartUp(stepper)) {
        std::fprintf(stderr, "played_forest_bench: the mouse never answered the key\n");
        return 1;
    }
    stepper.paced = false;  // from here on every frame is measured as fast as it goes
    Measure(stepper, 600);  // warm-up: the family gathers, the quest comes, spawners fill
    if (!ReportLive()) {
        std::fprintf(stderr, "played_forest_bench: the forest is not as played\n");
        return 1;
    }
    ReportCosts(Measure(stepper, frames), frames, window);
    eng::FrameProfile::Clear();
    eng::FrameProfile::SetEnabled(true);
    const FrameCosts profiled = Measure(stepper, frames);
    eng::FrameProfile::SetEnabled(false);
    split.Print(eng::FrameProfile::Totals(), frames, Mean(profiled.wall));
    ReportLive();
    if (!shot.empty() && window) {
        eng::render::Renderer::RequestScreenshot(shot);
        stepper.Step();
    }
    eng::FrameLoop::Shutdown();
    std::filesystem::remove_all(data);
    return 0;
}
