// Navigation costs: building the mesh of a 200 m x 200 m terrain with 300 obstacles, and one
// frame of 100 agents walking across it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/nav/register.hpp"
#include "engine/scene/game_object.hpp"

namespace {

constexpr float kSize = 200.0f;

// Heights stay within 1.5 m of zero, which the 3 m search in the agents benchmark relies on.
float Hills(float x, float z) {
    return 1.5f * std::sin(x * 0.05f) * std::cos(z * 0.04f);
}

// Rolling terrain of 1 m quads with 300 boxes (1-4 m wide, 2-3 m tall) at seeded places.
eng::NavGeometry Terrain() {
    eng::NavGeometry g;
    g.AddGrid({0, 0, 0}, {kSize, kSize}, 200, Hills);
    // A fixed seed gives the same boxes on every call, so runs stay comparable.
    eng::Random rng(7);
    for (int i = 0; i < 300; ++i) {
        const float x = rng.Range(-95.0f, 95.0f), z = rng.Range(-95.0f, 95.0f);
        // Braced initialisers are evaluated left to right, which keeps the order of random draws
        // fixed.
        const eng::Vec3 size{rng.Range(1.0f, 4.0f), rng.Range(2.0f, 3.0f), rng.Range(1.0f, 4.0f)};
        // Sinks each box 0.2 m so that slopes leave less of a gap beneath it: a 2 m box where the
        // ground is at 1.0 gets its centre at 1.8 and spans 0.8 to 2.8.
        g.AddBox({x, Hills(x, z) + size.y * 0.5f - 0.2f, z}, size,
                 eng::Quat::Euler(0, rng.Range(0.0f, 90.0f), 0));
    }
    return g;
}

void BM_NavBuildTerrain(benchmark::State& state) {
    eng::Log::SetConsoleEnabled(false);
    const char* names[] = {"Humanoid", "SmallAgent", "Big Agent"};
    const auto settings = eng::NavSettings::GetSettingsByID(
        eng::NavSettings::GetAgentTypeIDByName(names[state.range(0)]));
    // Prepared outside the loop, so generating the terrain is not timed.
    eng::NavBuildInput input;
    input.geometry = Terrain();
    eng::NavBuildStats stats;
    for (auto _ : state) {
        std::string error;
        auto data = eng::NavMeshBuilder::Build(settings, input, error, &stats,
                                               static_cast<int>(state.range(1)));
        if (!data || !error.empty()) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(data);
    }
    state.SetLabel(settings.name);
    // The counters describe the last build.
    state.counters["tiles"] = stats.tiles;
    state.counters["polys"] = stats.polys;
    state.counters["tris"] = stats.triangles;
}
// Four runs: each agent type with threads 0, then type 0 with threads 1. Wall time is used because
// CPU time of the calling thread would miss work done on other threads.
BENCHMARK(BM_NavBuildTerrain)
    ->ArgsProduct({{0, 1, 2}, {0}})
    ->Args({0, 1})
    ->ArgNames({"type", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_NavAgentsFrame(benchmark::State& state) {
    eng::Log::SetConsoleEnabled(false);
    eng::FrameLoop::Init({});
    eng::RegisterNavComponents();
    auto* surface = eng::GameObject::Create("Terrain")->AddComponent<eng::NavMeshSurface>();
    surface->AddSourceGeometry(Terrain());
    // Sampling needs a finished mesh; without one, randomPoint below would never leave its loop.
    eng::NavSystem::Get().RebuildIfDirty();
    eng::Random rng(11);
    // Draws again until a point lies within 3 m of the mesh, since a draw may land where an
    // obstacle has cut it away.
    auto randomPoint = [&] {
        eng::NavMeshHit hit;
        while (!eng::NavMesh::SamplePosition(
            {rng.Range(-90.0f, 90.0f), 0, rng.Range(-90.0f, 90.0f)}, 3.0f, -1, hit)) {
        }
        return hit.position;
    };
    std::vector<eng::NavMeshAgent*> agents;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        auto* go = eng::GameObject::Create("Agent");
        go->transform()->SetPosition(randomPoint());
        auto* a = go->AddComponent<eng::NavMeshAgent>();
        a->SetDestination(randomPoint());
        agents.push_back(a);
    }
    const float dt = 1.0f / 60.0f;
    int replans = 0;
    for (auto _ : state) {
        // Steps navigation directly rather than through the frame loop, leaving other systems out
        // of the measure.
        eng::NavSystem::Get().PreLateUpdate(dt);
        for (auto* a : agents)
            if (a->remainingDistance() < 0.1f) {
                // Arrived agents get a new goal at once, so the crowd keeps walking; drawing that
                // goal is part of the timed work.
                a->SetDestination(randomPoint());
                ++replans;
            }
    }
    state.counters["replans"] = replans;
    eng::FrameLoop::Reset();
}
BENCHMARK(BM_NavAgentsFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
