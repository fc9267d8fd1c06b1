// Query cost against a scene of 2,000 colliders: ray casts, sphere overlaps and sphere casts,
// 1,000 queries per iteration (the per_query counter is the time of one query); the collider
// sync pair (what changed against everything) and one physics step.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/scene/game_object.hpp"

namespace {

constexpr int kColliders = 2000;
constexpr int kQueries = 1000;
constexpr float kArea = 200.0f;  // colliders spread over kArea x kArea

struct Query {
    eng::Vec3 origin, direction;
};

// Boxes, spheres and capsules scattered over the area, plus the query set.
class Scene {
  public:
    Scene() {
        eng::Log::SetConsoleEnabled(false);
        eng::FrameLoop::Init({});
        eng::Random rnd(42);
        for (int i = 0; i < kColliders; ++i) {
            eng::GameObject* g = eng::GameObject::Create("Collider");
            objects.push_back(g);
            g->transform()->SetPosition({rnd.Range(-kArea / 2, kArea / 2), rnd.Range(0.0f, 5.0f),
                                         rnd.Range(-kArea / 2, kArea / 2)});
            g->transform()->SetRotation(eng::Quat::Euler(0, rnd.Range(0.0f, 360.0f), 0));
            const float s = rnd.Range(0.5f, 2.0f);
            if (i % 5 < 2) {
                g->AddComponent<eng::BoxCollider>()->size = {s, s * 2, s};
            } else if (i % 5 < 4) {
                g->AddComponent<eng::SphereCollider>()->radius = s * 0.5f;
            } else {
                auto* c = g->AddComponent<eng::CapsuleCollider>();
                c->radius = s * 0.3f;
                c->height = s * 2;
            }
        }
        eng::FrameLoop::StepFrames(4);
        for (int i = 0; i < kQueries; ++i) {
            eng::Vec3 o{rnd.Range(-kArea / 2, kArea / 2), rnd.Range(0.5f, 4.0f),
                        rnd.Range(-kArea / 2, kArea / 2)};
            eng::Vec2 d = rnd.InsideUnitCircle();
            queries.push_back({o, eng::Vec3{d.x, rnd.Range(-0.3f, 0.1f), d.y}.Normalized()});
        }
    }
    ~Scene() { eng::FrameLoop::Reset(); }
    std::vector<Query> queries;
    std::vector<eng::GameObject*> objects;
};

void PerQuery(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kQueries);
    state.counters["per_query"] = benchmark::Counter(
        kQueries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Raycast(benchmark::State& state) {
    Scene scene;
    const float length = static_cast<float>(state.range(0));
    int hits = 0;
    for (auto _ : state) {
        for (const Query& q : scene.queries) {
            eng::RaycastHit hit;
            hits += eng::Physics::Raycast(q.origin, q.direction, hit, length) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hit_share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations() * kQueries);
    PerQuery(state);
}
BENCHMARK(BM_Raycast)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereNonAlloc(benchmark::State& state) {
    Scene scene;
    const float radius = static_cast<float>(state.range(0));
    std::array<eng::Collider*, 16> buffer{};
    int found = 0;
    for (auto _ : state)
        for (const Query& q : scene.queries)
            found += eng::Physics::OverlapSphereNonAlloc(q.origin, radius, buffer);
    benchmark::DoNotOptimize(found);
    state.counters["found"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * kQueries);
    PerQuery(state);
}
BENCHMARK(BM_OverlapSphereNonAlloc)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_SphereCast(benchmark::State& state) {
    Scene scene;
    int hits = 0;
    for (auto _ : state) {
        for (const Query& q : scene.queries) {
            eng::RaycastHit hit;
            hits += eng::Physics::SphereCast(q.origin, 0.3f, q.direction, hit, 10.0f) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    PerQuery(state);
}
BENCHMARK(BM_SphereCast)->Unit(benchmark::kMicrosecond);

// Collider sync pair over the same 2,000 colliders with the first `moved` of them moved before
// each sync: the sync of what changed (what every physics step and frame phase pays) against the
// full re-read of every collider.
void MoveSome(Scene& scene, int moved, float& step) {
    step = -step;
    for (int i = 0; i < moved; ++i)
        scene.objects[static_cast<size_t>(i)]->transform()->Translate({step, 0, 0});
}

void RunSync(benchmark::State& state, void (eng::PhysicsSystem::*sync)()) {
    Scene scene;
    eng::PhysicsSystem& physics = eng::PhysicsSystem::Get();
    float step = 0.01f;
    for (auto _ : state) {
        MoveSome(scene, static_cast<int>(state.range(0)), step);
        (physics.*sync)();
    }
}

void BM_SyncChanged(benchmark::State& state) {
    RunSync(state, &eng::PhysicsSystem::SyncChanged);
}
BENCHMARK(BM_SyncChanged)->Arg(0)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_SyncFull(benchmark::State& state) {
    RunSync(state, &eng::PhysicsSystem::SyncAll);
}
BENCHMARK(BM_SyncFull)->Arg(0)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One physics step: the sync (none moved) and 20 trigger zones checked.
void BM_FixedStep(benchmark::State& state) {
    Scene scene;
    eng::Random rnd(3);
    for (int i = 0; i < 20; ++i) {
        eng::GameObject* g = eng::GameObject::Create("Zone");
        g->transform()->SetPosition(
            {rnd.Range(-kArea / 2, kArea / 2), 1, rnd.Range(-kArea / 2, kArea / 2)});
        auto* b = g->AddComponent<eng::BoxCollider>();
        b->size = {6, 2, 6};
        b->isTrigger = true;
    }
    eng::FrameLoop::StepFrames(2);
    for (auto _ : state)
        eng::FrameLoop::Step(0.02f);
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
