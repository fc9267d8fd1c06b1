// Creature brains per frame on a real navigation mesh.
//   BM_EmptyFrame: the frame loop over the same world without creatures (the baseline).
//   BM_PatrolFrame/N: N creatures patrolling the zones of six habitats (brains, patrol zone
//   choice, path finding and the agents that walk the paths), the player out of their reach.
//   BM_FightFrame/N: N always-aggressive creatures around the player, pursuing and striking.
//   BM_Perception/N: one detection test for each of N creatures.
//   BM_SimulatedFrame/N: N creatures made from the authored templates (models, animators, the
//   animation driver, ground correction, corpse sources), all within the simulation range of
//   the player, patrolling: brains, perception, patrol, agents and presentation in one frame.
//   The parts of that frame, each timed alone over the same world: BM_PartAgents (the agents'
//   step), BM_PartAnimators (the animators' step), BM_PartPresentation (the animation driver,
//   ground correction and the see-through test at its 1 s period), BM_PartPerception (the
//   detection test at its 0.1 s period), BM_PartPhysics (one fixed step: the creatures' trigger
//   spheres; a 60 Hz frame holds 0.83 of the 50 Hz steps). The brains' routines and patrol are
//   the rest of the frame.
#include <benchmark/benchmark.h>

#include "bench/meadow.hpp"

namespace {

using bench_support::Meadow;
using eng::Vec3;
constexpr float kFrame = 1.0f / 60.0f;

void BM_EmptyFrame(benchmark::State& state) {
    Meadow m;
    for (auto _ : state)
        eng::FrameLoop::StepFrames(1);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_PatrolFrame(benchmark::State& state) {
    Meadow m;
    m.Creatures(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        eng::FrameLoop::StepFrames(1);
}
BENCHMARK(BM_PatrolFrame)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_FightFrame(benchmark::State& state) {
    Meadow m;
    m.Creatures(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        eng::FrameLoop::StepFrames(1);
    state.counters["inCombat"] = m.InCombat();
}
BENCHMARK(BM_FightFrame)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_Perception(benchmark::State& state) {
    Meadow m;
    m.Creatures(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        for (AIBrain* b : m.brains)
            benchmark::DoNotOptimize(b->IsEnemyDetected());
}
BENCHMARK(BM_Perception)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_SimulatedFrame(benchmark::State& state) {
    Meadow m;
    m.Presented(static_cast<int>(state.range(0)));
    for (auto _ : state)
        eng::FrameLoop::StepFrames(1);
    state.counters["culled"] = m.Culled();
}
BENCHMARK(BM_SimulatedFrame)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_PartAgents(benchmark::State& state) {
    Meadow m;
    m.Presented(static_cast<int>(state.range(0)));
    for (auto _ : state)
        eng::NavSystem::Get().PreLateUpdate(kFrame);
}
BENCHMARK(BM_PartAgents)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_PartAnimators(benchmark::State& state) {
    Meadow m;
    m.Presented(static_cast<int>(state.range(0)));
    for (auto _ : state)
        eng::AnimSystem::Get().PreLateUpdate(kFrame);
}
BENCHMARK(BM_PartAnimators)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_PartPresentation(benchmark::State& state) {
    Meadow m;
    m.Presented(static_cast<int>(state.range(0)));
    std::vector<NpcAnimator*> drivers;
    std::vector<NavMeshGraphicGrounding*> grounds;
    for (AIBrain* b : m.brains) {
        drivers.push_back(b->GetComponent<NpcAnimator>());
        grounds.push_back(b->GetComponent<NavMeshGraphicGrounding>());
    }
    int frame = 0;
    for (auto _ : state) {
        for (NpcAnimator* d : drivers)
            d->LateUpdate();
        for (NavMeshGraphicGrounding* g : grounds)
            g->LateUpdate();
        if (++frame % 60 == 0)  // the see-through test runs once a second
            for (AIBrain* b : m.brains)
                benchmark::DoNotOptimize(b->IsTransparent());
    }
}
BENCHMARK(BM_PartPresentation)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_PartPhysics(benchmark::State& state) {
    Meadow m;
    m.Presented(static_cast<int>(state.range(0)));
    for (auto _ : state)
        eng::PhysicsSystem::Get().FixedStep(0.02f);
}
BENCHMARK(BM_PartPhysics)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_PartPerception(benchmark::State& state) {
    Meadow m;
    m.Presented(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state)
        if (++frame % 6 == 0)  // every brain looks once per 0.1 s
            for (AIBrain* b : m.brains)
                benchmark::DoNotOptimize(b->IsEnemyDetected());
}
BENCHMARK(BM_PartPerception)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
