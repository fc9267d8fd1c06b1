// Brambleton: the game executable. Composition root only: parses the flags, sets up the engine,
// registers every component type, loads the menu scene and runs the frame loop.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/input/input.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/loop/frame_pacer.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/application.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/save/manager/save_stress_driver.hpp"
#include "game/session/register.hpp"
#include "game/ui/screen_dump.hpp"

namespace {

constexpr const char* kVersion = "0.1.0";
constexpr const char* kFirstScene = "Menu";
// Serves both as the name the input script calls the action by and as the key that holds its
// value, so registration and SetFrameRate read the same word.
constexpr const char* kFrameRateAction = "frameRate";
constexpr const char* kFramesPerSecond = "Frames per second: ";
constexpr const char* kGameTime = "Game time ";
constexpr const char* kUnscaledTime = " s, unscaled time ";
constexpr const char* kRealTime = " s, real time ";

// The command line as parsed. An empty string means the option was not given, and main then picks
// a default or skips that feature.
struct Options {
    bool headless = false;
    bool fixedStep = false;
    bool textSizes = false;
    // -1 means no limit. Parse refuses negative numbers, so a value below zero can only be this
    // default, and main tests `frames < 0` for an open-ended run.
    long frames = -1;
    std::string dataDir;
    std::string platformFile;
    std::string inputFile;
    std::string screenshot;
    std::string logFile;
    std::string content;
    std::string dumpState;
    eng::render::WindowConfig window;
};

// The handler does nothing but set this flag, as little else is allowed inside a signal handler.
// The frame loop reads it between frames, so Ctrl+C or a termination request lets the current
// frame finish and still goes through the snapshot, the pause and the shutdown.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

void PrintHelp() {
    std::cout <<
        R"(Usage: brambleton [options]
  --headless          run without a window (silent audio, fixed frame delta of 1/60 s)
  --fixed-step        with a window, every frame steps the fixed 1/60 s as headless does
                      (scripted windowed runs replay like headless ones; play follows the clock)
  --frames N          stop after N frames (the application is paused, then quits)
  --data-dir DIR      folder for saves and preferences
                      (default: $XDG_DATA_HOME/brambleton, else ~/.local/share/brambleton)
  --platform FILE     JSON settings of the simulated phone services (sign-in, cloud, ads)
  --input FILE        JSON timeline of scripted input actions, replayed frame by frame
  --screenshot FILE   with --frames, write the last frame as a PNG
  --log FILE          also write the log to FILE
  --content DIR       authored content folder (default: ./content)
  --dump-state FILE   at exit, write a JSON snapshot of the live game to FILE
  --text-sizes        in a window, the snapshot's drawn texts also give the size each takes
  --window WxH        the window's size in pixels (default 1280x720)
  --help              this text
)";
}

// Both bounds are inclusive and apply to each side separately.
constexpr int kMinSide = 240;
constexpr int kMaxSide = 8192;

// "WxH" with both sides whole numbers within the window's bounds.
bool ParseWindowSize(const std::string& v, eng::render::WindowConfig& w) {
    // Splits at the first 'x': "1920x1080" gives "1920" and "1080". In "1920x1080x2" the second
    // part is "1080x2", which fails the whole-number test below.
    const auto x = v.find('x');
    if (x == std::string::npos) return false;
    const auto side = [&](const std::string& t, int& out) {
        char* end = nullptr;
        const long n = std::strtol(t.c_str(), &end, 10);
        // `*end` is nonzero when strtol stopped before the end of the text, as for "800p". A
        // number too large for long comes back clamped to its limit, so the range test refuses it
        // too, and the cast to int below can't overflow.
        if (t.empty() || !end || *end || n < kMinSide || n > kMaxSide) return false;
        out = static_cast<int>(n);
        return true;
    };
    // The width is stored before the height is checked, so `w` may be half updated when this
    // returns false. The caller must then drop it, as Parse does by failing.
    return side(v.substr(0, x), w.width) && side(v.substr(x + 1), w.height);
}

// Reads the arguments from left to right, so a repeated option keeps its last value. On false the
// message has already been printed, and main only has to return 2.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument as the current option's value. It captures `i` by reference
        // and advances it, so the outer loop doesn't read the value again as an option. The value
        // is taken as it is, even if it begins with dashes.
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::cerr << "brambleton: " << a << " needs a value\n";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            PrintHelp();
            // Ends the process before any engine setup, and arguments after --help are not looked
            // at.
            std::exit(0);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fixed-step") {
            o.fixedStep = true;
        } else if (a == "--text-sizes") {
            o.textSizes = true;
        } else if (a == "--frames") {
            if (!next(v)) return false;
            char* end = nullptr;
            o.frames = std::strtol(v.c_str(), &end, 10);
            // Zero is accepted: the frame loop then runs no frame, but the snapshot and the
            // orderly exit still happen.
            if (!end || *end || o.frames < 0) {
                std::cerr << "brambleton: --frames needs a whole number\n";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!next(o.dataDir)) return false;
        } else if (a == "--platform") {
            if (!next(o.platformFile)) return false;
        } else if (a == "--input") {
            if (!next(o.inputFile)) return false;
        } else if (a == "--screenshot") {
            if (!next(o.screenshot)) return false;
        } else if (a == "--log") {
            if (!next(o.logFile)) return false;
        } else if (a == "--content") {
            if (!next(o.content)) return false;
        } else if (a == "--dump-state") {
            if (!next(o.dumpState)) return false;
        } else if (a == "--window") {
            if (!next(v)) return false;
            if (!ParseWindowSize(v, o.window)) {
                std::cerr << "brambleton: --window needs WIDTHxHEIGHT, e.g. 1920x1080 (" << kMinSide
                          << " to " << kMaxSide << " pixels a side)\n";
                return false;
            }
        } else {
            std::cerr << "brambleton: unknown option " << a << " (see --help)\n";
            return false;
        }
    }
    return true;
}

// A variable that is set but empty counts as unset. With neither variable usable, the folder is
// relative to the working directory.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/brambleton";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/brambleton";
    return ".brambleton";
}

std::string DefaultContentDir(const char* argv0) {
    if (std::filesystem::is_directory("content")) return "content";
    // Next to the source tree when run from a build folder.
    std::error_code ec;
    // The error_code form reports failure instead of throwing. If argv0 can't be resolved, for
    // example a bare name found through PATH while the working directory is elsewhere, the loop is
    // skipped and "content" is returned for main to check.
    auto exe = std::filesystem::canonical(argv0, ec);
    // Climbs from the executable's folder towards the root, which is not itself tested. For
    // /work/game/build/app/brambleton it tries build/app, then build, then /work/game, and stops
    // at the first one holding content/scenes.
    for (auto p = exe.parent_path(); !ec && !p.empty() && p != p.root_path(); p = p.parent_path())
        if (std::filesystem::is_directory(p / "content" / "scenes"))
            return (p / "content").string();
    return "content";
}

// {"frame": 5, "frameRate": 30}: the application's target frame rate, as a setting would set it.
void SetFrameRate(const eng::Json& action) {
    const eng::Json& value = action[kFrameRateAction];
    // Only JSON integers pass: 30 is taken, while 30.0 and "30" are refused and the current rate
    // stays in force.
    if (!value.is_number_integer()) {
        eng::Log::Error(std::string("Input script: '") + kFrameRateAction +
                        "' needs a whole number of frames per second; skipped");
        return;
    }
    eng::Application::SetTargetFrameRate(value.get<int>());
}

// How the run kept time: the frame rate and the game and real seconds it took.
void LogPace(std::chrono::steady_clock::time_point started, long drawn) {
    // Wall time since just before the first frame, so loading the menu scene isn't counted. 600
    // frames in 10 s are logged as 60 per second.
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    eng::Log::Info(kFramesPerSecond + std::to_string(secs > 0 ? drawn / secs : 0.0));
    eng::Log::Info(kGameTime + std::to_string(eng::Time::time()) + kUnscaledTime +
                   std::to_string(eng::Time::unscaledTime()) + kRealTime + std::to_string(secs) +
                   " s.");
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    // Exit code 2 stands for a bad command line or an unusable log file. Later failures, in the
    // content folder, the first scene or the snapshot, give 1.
    if (!Parse(argc, argv, opt)) return 2;
    SetTextSizesInDump(opt.textSizes);
    if (!opt.logFile.empty() && !eng::Log::SetFile(opt.logFile)) {
        std::cerr << "brambleton: cannot write the log file " << opt.logFile << "\n";
        return 2;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    eng::EngineConfig cfg;
    cfg.contentRoot = opt.content.empty() ? DefaultContentDir(argv[0]) : opt.content;
    // Checked before FrameLoop::Init, so this early return has only the log file to close and
    // needs no engine shutdown.
    if (std::error_code ec; !std::filesystem::is_directory(cfg.contentRoot, ec)) {
        eng::Log::Error("The content folder '" + cfg.contentRoot +
                        "' does not exist; there is nothing to play (see --content).");
        eng::Log::CloseFile();
        return 1;
    }
    cfg.dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
    cfg.version = kVersion;
    cfg.headless = opt.headless;
    eng::FrameLoop::Init(cfg);
    if (opt.headless) {
        eng::render::Renderer::UseNull();
    } else if (!eng::render::Renderer::OpenWindow(opt.window)) {
        eng::Log::Warning("No display could be used; running headless.");
        eng::render::Renderer::UseNull();
    }
    eng::Log::Info(std::string("Brambleton ") + kVersion + " starting; data folder " + cfg.dataDir);

    if (!opt.platformFile.empty()) eng::platform::Platform::LoadFile(opt.platformFile);
    if (!opt.inputFile.empty()) eng::ScriptedInput::LoadFile(opt.inputFile);
    eng::ScriptedInput::RegisterFlagAction("pause", eng::Application::SetPaused);
    eng::ScriptedInput::RegisterFlagAction("focus", eng::Application::SetFocused);
    eng::ScriptedInput::RegisterAction("quit", [](const eng::Json&) { eng::Application::Quit(); });
    eng::ScriptedInput::RegisterAction(kFrameRateAction, SetFrameRate);
    RegisterSaveDeveloperActions();

    ApplicationQuittingChecker::Initialize();
    RegisterEveryComponent();

    // These callbacks capture nothing and read the live engine state when called, so they hold no
    // pointer that a scene change could leave stale.
    StateDump::Register("clock", [] {
        return eng::Json{{"frames", eng::Time::frameCount()},
                         {"time", eng::Time::time()},
                         {"unscaledTime", eng::Time::unscaledTime()}};
    });
    StateDump::Register("scene", [] {
        const eng::Scene* scene = eng::SceneManager::GetActiveScene();
        return scene ? eng::Json(scene->name()) : eng::Json();
    });
    StateDump::Register("effects", [] {
        return eng::Json{{"sounds", eng::AudioSystem::Get().Starts()},
                         {"particles", eng::ParticleSystem::Starts()}};
    });

    // The engine is already initialised here, so unlike the content check above this failure has
    // to shut it down before returning.
    if (!eng::SceneManager::LoadSceneNow(kFirstScene)) {
        eng::Log::Error(std::string("The first scene '") + kFirstScene + "' could not be loaded.");
        eng::FrameLoop::Shutdown();
        eng::Log::CloseFile();
        return 1;
    }

    // With a window the game clock follows the wall clock and frames are paced to the
    // application's target rate; headless, or windowed with --fixed-step, every frame is the
    // fixed delta, so runs replay exactly (an open-ended run of fixed frames is still paced to
    // that delta).
    const double fixedDelta = eng::FrameLoop::HeadlessDelta();
    // Asks the renderer rather than opt.headless, because a window that failed to open has also
    // fallen back to the null renderer and must use fixed steps as well.
    const bool realTime = !eng::render::Renderer::IsNull() && !opt.fixedStep;
    // A fixed-step run with --frames is the one case left unpaced: it goes as fast as the machine
    // allows.
    const bool paced = realTime || opt.frames < 0;
    if (!opt.screenshot.empty() && opt.frames < 0)
        eng::Log::Warning("--screenshot needs --frames; no screenshot is taken.");
    eng::FramePacer pacer = eng::FramePacer::System();
    const auto started = std::chrono::steady_clock::now();
    long drawn = 0;
    // The stop conditions are tested before each frame, so a quit requested during a frame takes
    // effect once that frame is complete. With --frames 3 the indices are 0, 1 and 2.
    for (long frame = 0;
         (opt.frames < 0 || frame < opt.frames) && !g_stop && !eng::Application::quitRequested();
         ++frame) {
        // The request must come before the Step that draws the frame. With --frames 10 it is made
        // at index 9; a run that quits earlier never reaches it.
        if (!opt.screenshot.empty() && frame == opt.frames - 1)
            eng::render::Renderer::RequestScreenshot(opt.screenshot);
        double delta = fixedDelta;
        // In real time the pacer's result becomes the frame's delta. In a paced fixed-step run its
        // result is ignored: it only holds the rate, and the game still advances by fixedDelta.
        // Rounding turns 1 / (1/60) into exactly 60 even if the division lands slightly below it.
        if (realTime)
            delta = pacer.NextFrame(eng::Application::targetFrameRate());
        else if (paced)
            pacer.NextFrame(static_cast<int>(std::lround(1.0 / fixedDelta)));
        eng::FrameLoop::Step(delta);
        ++drawn;
    }

    if (realTime && drawn > 0) LogPace(started, drawn);
    // The snapshot is of the game as it ran, before leaving changes anything.
    int exitCode = 0;
    if (!opt.dumpState.empty()) {
        std::string error;
        // A failed write changes only the exit code; the pause and shutdown below still run.
        if (!StateDump::WriteFile(opt.dumpState, error)) {
            eng::Log::Error("The state snapshot could not be written: " + error);
            exitCode = 1;
        }
    }
    // Leaving: the application is paused first (the save point), then quits.
    eng::Application::SetPaused(true);
    eng::Log::Info("Brambleton exiting after " + std::to_string(eng::Time::frameCount()) +
                   " frames.");
    eng::FrameLoop::Shutdown();
    // Closed last so that messages logged during shutdown can still reach the file.
    eng::Log::CloseFile();
    return exitCode;
}
