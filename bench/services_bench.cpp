// Per-frame cost of the services that tick every frame: the setting singletons, the forest music
// (three layers and their controller) and the advertising timers (SDK retry, launcher, cool-down),
// stepped through FrameLoop::StepFrames, against the same loop without them; the closing line
// prints the difference per frame in microseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/player/player_manager.hpp"
#include "game/services/ad_manager.hpp"
#include "game/services/ads_creator.hpp"
#include "game/services/ads_launcher.hpp"
#include "game/services/music_controllers.hpp"
#include "game/services/setting_singletons.hpp"
#include "game/services/settings_manager.hpp"

namespace {

// One engine session per object: the constructor starts the frame loop, optionally fills it with
// the services, and the destructor takes it down again. The frame loop and the manager
// registrations are reached through static calls, so two of these must not be alive at once.
class World {
  public:
    // Three frames run before the constructor returns, so that work done once at the start stays
    // out of the caller's timing.
    explicit World(bool services) {
        eng::Log::SetConsoleEnabled(false);
        eng::EngineConfig cfg;
        cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
        eng::FrameLoop::Init(cfg);
        if (services) Build();
        eng::FrameLoop::StepFrames(3);
    }
    // The registrations go before the engine is reset, so that none is left naming a manager of
    // the old session when the next world is built.
    ~World() {
        ManagerSingleton<SettingsManager>::ClearRegistration();
        ManagerSingleton<PlayerManager>::ClearRegistration();
        ManagerSingleton<AdManager>::ClearRegistration();
        eng::FrameLoop::Reset();
    }

  private:
    // The returned pointer is borrowed: the component belongs to the child object created here.
    static MusicPlayer* Layer(eng::GameObject* parent, const char* name, const char* clip) {
        auto* p = eng::GameObject::Create(name, parent->transform())->AddComponent<MusicPlayer>();
        p->AudioClips.push_back({eng::AudioClips::Load(clip), 1});
        return p;
    }
    // The managers are created and registered first, so that a component added further down finds
    // them if it looks them up.
    void Build() {
        auto* settings = eng::GameObject::Create("Settings")->AddComponent<SettingsManager>();
        ManagerSingleton<SettingsManager>::TryRegisterInstance(settings);
        auto* players = eng::GameObject::Create("Players")->AddComponent<PlayerManager>();
        ManagerSingleton<PlayerManager>::TryRegisterInstance(players);
        auto* ad = eng::GameObject::Create("Ad")->AddComponent<AdManager>();
        ManagerSingleton<AdManager>::TryRegisterInstance(ad);
        eng::GameObject* ui = eng::GameObject::Create("UIRoot");
        ui->AddComponent<eng::ui::Canvas>();
        eng::GameObject* s = eng::GameObject::Create("Settings", ui->transform());
        s->AddComponent<FpsSetting>();
        s->AddComponent<GrassSetting>();
        s->AddComponent<UISizeSetting>();
        s->AddComponent<VolumeSetting>();
        s->AddComponent<MusicSetting>();
        s->AddComponent<JoystickSetting>();
        eng::GameObject* m = eng::GameObject::Create("ForestMusic");
        auto* music = m->AddComponent<ForestMusicController>();
        // The layers are assigned before any frame is stepped, so the controller has all three
        // from its first frame on.
        music->melodyPlayer = Layer(m, "Melody", "sounds/music/forest_melody_1.wav");
        music->forestPlayer = Layer(m, "Ambience", "sounds/music/forest_ambience.wav");
        music->combatPlayer = Layer(m, "Combat", "sounds/music/combat.wav");
        eng::GameObject* a = eng::GameObject::Create("Ads");
        a->AddComponent<AdsCreator>();
        a->AddComponent<AdsLauncher>();
        a->AddComponent<RewardedAdTimer>();
        // One frame passes before the player is announced, so that a component which subscribes
        // during its first frame still hears the signal.
        eng::FrameLoop::StepFrames(1);
        players->PlayerSpawned.Emit(eng::GameObject::Create("Player"));
    }
};

void Frames(benchmark::State& state, bool services) {
    World world(services);
    for (auto _ : state)
        eng::FrameLoop::StepFrames(1);
    // The rate is iterations per second, and inverting it gives seconds per frame: 500,000 frames
    // in one second become 0.000002 s, which is 2 us.
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LoopWithServices(benchmark::State& state) {
    Frames(state, true);
}
void BM_LoopWithoutServices(benchmark::State& state) {
    Frames(state, false);
}
BENCHMARK(BM_LoopWithServices)->MinTime(1.0);
BENCHMARK(BM_LoopWithoutServices)->MinTime(1.0);

// The difference per frame, timed directly over the same number of frames.
double MeasureMicros(bool services, int frames) {
    // Building the world and tearing it down fall outside the two clock readings.
    World world(services);
    const auto t0 = std::chrono::steady_clock::now();
    eng::FrameLoop::StepFrames(frames);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    constexpr int kFrames = 200000;
    // The initialisers run from left to right, so the first world is gone before the second
    // starts. With 5.2 us and 3.0 us the line below prints 2.2 us; noise can make a very small
    // difference negative.
    const double with = MeasureMicros(true, kFrames), without = MeasureMicros(false, kFrames);
    std::printf("services per frame: %.3f us (loop with them %.3f us, without %.3f us)\n",
                with - without, with, without);
    benchmark::Shutdown();
}
