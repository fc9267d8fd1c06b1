// Item spawning costs on the authored forest (content/prefabs/ForestSpawners.json): one frame of
// the spawner in steady state, the frame that re-measures every record (once a second), the
// whole warm-up from empty, and one hand-out plus return of the grid point distributor over the
// forest's corn points.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/physics/register.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/transform.hpp"
#include "game/items/item.hpp"
#include "game/session/register.hpp"
#include "game/world/item_spawner.hpp"

namespace {

// The forest's spawners with a mouse standing at the outside spawn.
class Forest {
  public:
    Forest() {
        eng::Log::SetConsoleEnabled(false);
        eng::EngineConfig cfg;
        cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
        eng::FrameLoop::Init(cfg);
        eng::RegisterPhysicsComponents();
        eng::RegisterRenderComponents();
        RegisterAllGameComponents();
        player = eng::GameObject::Create("Player");
        player->transform()->SetPosition({100, 2.5f, 60});
        eng::Prefabs::Instantiate("ForestSpawners");
        spawner = ItemSpawner::Instance();
    }
    ~Forest() { eng::FrameLoop::Reset(); }
    void Start() {
        spawner->Initialize(player);
        while (!spawner->IsWarmupCompleted())
            eng::FrameLoop::StepFrames(1);
    }
    eng::GameObject* player = nullptr;
    ItemSpawner* spawner = nullptr;
};

// A steady frame: the rests, the dropped records and the timers, no simulation.
void BM_SpawnerSteadyFrame(benchmark::State& state) {
    Forest f;
    f.Start();
    eng::FrameLoop::StepFrames(61);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 60 == 0) {  // keep the once-a-second simulation out of the measure
            state.PauseTiming();
            eng::FrameLoop::StepFrames(1);
            state.ResumeTiming();
        }
        eng::FrameLoop::StepFrames(1);
    }
}
BENCHMARK(BM_SpawnerSteadyFrame);

// The same frames with an empty scene: the frame loop's own cost, to subtract.
void BM_EmptyFrame(benchmark::State& state) {
    eng::Log::SetConsoleEnabled(false);
    eng::FrameLoop::Init(eng::EngineConfig{});
    for (auto _ : state)
        eng::FrameLoop::StepFrames(1);
    eng::FrameLoop::Reset();
}
BENCHMARK(BM_EmptyFrame);

// A second of frames with the mouse walking back and forth across the forest, so records are
// shown and hidden by each simulation.
void BM_SpawnerSecondWhileWalking(benchmark::State& state) {
    Forest f;
    f.Start();
    float x = 20;
    for (auto _ : state) {
        x = x > 180 ? 20 : x + 40;
        f.player->transform()->SetPosition({x, 2.5f, 100});
        eng::FrameLoop::StepFrames(60);
    }
}
BENCHMARK(BM_SpawnerSecondWhileWalking)->Unit(benchmark::kMicrosecond);

void BM_SpawnerWarmup(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Forest f;
            state.ResumeTiming();
            f.Start();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnerWarmup)->Unit(benchmark::kMicrosecond);

void BM_DistributorGetAndFree(benchmark::State& state) {
    Forest f;
    f.Start();
    GridPointDistributor& d = f.spawner->Runtimes()[0]->pointDistributor;
    for (auto _ : state) {
        IDistributablePoint* p = d.GetPoint();
        benchmark::DoNotOptimize(p);
        d.FreePoint(p);
    }
}
BENCHMARK(BM_DistributorGetAndFree);

}  // namespace

BENCHMARK_MAIN();
