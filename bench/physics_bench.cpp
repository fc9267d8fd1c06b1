// Query cost against a scene of 2,000 colliders: ray casts, sphere overlaps and sphere casts,
// 1,000 queries per iteration (the per_query counter is the time of one query); the collider
// sync pair (what changed against everything) and one physics step.
//   BM_Terrain*: queries near the ground of a hilly terrain, each made through Physics (arg 0)
//   and straight on Bullet with its stock callbacks, its generic heightfield path (arg 1).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/scene/game_object.hpp"

namespace {

// Benchmarks that build a seeded world outside the timed loop and then put the same fixed query
// set, or the same sync or frame step, through it on each pass. Scene and TerrainScene start the
// shared frame loop in their constructors and reset it in their destructors, so only one may be
// alive at a time. Query benchmarks add up their results and hand over to PerQuery after the loop,
// once the iteration count is known. RunSync and TerrainQueries hold the loop for variants under
// comparison, which differ only in the function passed in.
constexpr int kColliders = 2000;
constexpr int kQueries = 1000;
// 2,000 colliders over 200 x 200 is one per 20 square metres; a larger area thins the scene and
// changes what the queries meet.
constexpr float kArea = 200.0f;  // colliders spread over kArea x kArea

// The direction is stored normalized, so a cast length along it is a distance in world units.
struct Query {
    eng::Vec3 origin, direction;
};

// Boxes, spheres and capsules scattered over the area, plus the query set.
class Scene {
  public:
    // The fixed seed gives every benchmark and argument the same layout, so their times can be
    // compared. An added, removed or reordered draw shifts all later ones, the queries included.
    Scene() {
        eng::Log::SetConsoleEnabled(false);
        eng::FrameLoop::Init({});
        eng::Random rnd(42);
        for (int i = 0; i < kColliders; ++i) {
            eng::GameObject* g = eng::GameObject::Create("Collider");
            objects.push_back(g);
            // Braced initializers evaluate left to right, so x, y and z take their draws in a
            // fixed order; plain function arguments would not promise that.
            g->transform()->SetPosition({rnd.Range(-kArea / 2, kArea / 2), rnd.Range(0.0f, 5.0f),
                                         rnd.Range(-kArea / 2, kArea / 2)});
            g->transform()->SetRotation(eng::Quat::Euler(0, rnd.Range(0.0f, 360.0f), 0));
            const float s = rnd.Range(0.5f, 2.0f);
            // The remainder splits each five objects into two boxes, two spheres and one capsule:
            // 800, 800 and 400 in all.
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
        // Sizes are assigned after AddComponent has returned, so these frames run only once every
        // collider has its final shape.
        eng::FrameLoop::StepFrames(4);
        for (int i = 0; i < kQueries; ++i) {
            eng::Vec3 o{rnd.Range(-kArea / 2, kArea / 2), rnd.Range(0.5f, 4.0f),
                        rnd.Range(-kArea / 2, kArea / 2)};
            eng::Vec2 d = rnd.InsideUnitCircle();
            queries.push_back({o, eng::Vec3{d.x, rnd.Range(-0.3f, 0.1f), d.y}.Normalized()});
        }
    }
    // Clears the global loop so that the next benchmark's scene can call Init again.
    ~Scene() { eng::FrameLoop::Reset(); }
    std::vector<Query> queries;
    // Plain pointers in creation order, not deleted here; MoveSome relies on the order to pick its
    // objects.
    std::vector<eng::GameObject*> objects;
};

// Call it after the timed loop, because iterations() is still zero before it. The inverted rate
// divides time by iterations times kQueries: a pass of 500 us reads as 500 ns per query. This
// holds only while each pass makes exactly kQueries queries.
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
    // Each pass repeats the same queries, so the share does not depend on the iteration count: 300
    // hits a pass gives 0.3.
    state.counters["hit_share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations() * kQueries);
    PerQuery(state);
}
BENCHMARK(BM_Raycast)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereNonAlloc(benchmark::State& state) {
    Scene scene;
    const float radius = static_cast<float>(state.range(0));
    // One buffer serves every query; its pointers are never read here, only the returned count.
    std::array<eng::Collider*, 16> buffer{};
    int found = 0;
    for (auto _ : state)
        for (const Query& q : scene.queries)
            found += eng::Physics::OverlapSphereNonAlloc(q.origin, radius, buffer);
    benchmark::DoNotOptimize(found);
    // A mean per query, not a share, so it can exceed 1: 2,500 found in a pass gives 2.5.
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
            // Origins, directions and reach match BM_Raycast at argument 10, so the two times
            // differ by the cost of the radius.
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
    // The sign flips on each call, so objects go 0.01 one way and then back and never drift away
    // from the layout. `moved` must not exceed the object count; 20 covers 8 boxes, 8 spheres and
    // 4 capsules.
    step = -step;
    for (int i = 0; i < moved; ++i)
        scene.objects[static_cast<size_t>(i)]->transform()->Translate({step, 0, 0});
}

void RunSync(benchmark::State& state, void (eng::PhysicsSystem::*sync)()) {
    Scene scene;
    eng::PhysicsSystem& physics = eng::PhysicsSystem::Get();
    float step = 0.01f;
    for (auto _ : state) {
        // The moves are timed along with the sync. Both sync benchmarks pay the same for them at
        // equal arguments, so compare those pairs.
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
    // A generator of its own keeps the zones from disturbing the draws made by Scene.
    eng::Random rnd(3);
    for (int i = 0; i < 20; ++i) {
        eng::GameObject* g = eng::GameObject::Create("Zone");
        g->transform()->SetPosition(
            {rnd.Range(-kArea / 2, kArea / 2), 1, rnd.Range(-kArea / 2, kArea / 2)});
        auto* b = g->AddComponent<eng::BoxCollider>();
        b->size = {6, 2, 6};
        b->isTrigger = true;
    }
    // Keeps the first frames with the new zones out of the measurement.
    eng::FrameLoop::StepFrames(2);
    for (auto _ : state)
        eng::FrameLoop::Step(0.02f);
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond);

// A 128 x 128 metre terrain of 129 samples a side with hills a few metres high, and query points
// a little above its surface.
class TerrainScene {
  public:
    TerrainScene() {
        eng::Log::SetConsoleEnabled(false);
        eng::FrameLoop::Init({});
        auto* t = eng::GameObject::Create("Terrain")->AddComponent<eng::TerrainCollider>();
        t->resolution = 129;
        t->size = {128, 6, 128};
        // x runs fastest, so sample (x, z) sits at index z * 129 + x. With 129 samples over 128
        // metres they lie 1 metre apart, and the values stay between 0.1 and 0.9.
        for (int z = 0; z < 129; ++z)
            for (int x = 0; x < 129; ++x)
                t->heights.push_back(0.5f + 0.4f * std::sin(x * 0.21f) * std::cos(z * 0.17f));
        // Comes after resolution, size and all heights are set, since the three have to agree.
        t->Refresh();
        eng::FrameLoop::StepFrames(2);
        eng::Random rnd(7);
        for (int i = 0; i < kQueries; ++i) {
            // The 5 metre margin is wider than kProbeReach, so no cast runs off the terrain's
            // edge.
            eng::Vec3 o{rnd.Range(5.0f, 123.0f), 0, rnd.Range(5.0f, 123.0f)};
            float ground = 0;
            t->SampleHeight(o, ground);
            // On level ground a start 0.2 above the surface is inside the 0.3 check sphere and one
            // 0.5 above is clear of it, so the set holds both outcomes.
            o.y = ground + rnd.Range(0.1f, 0.6f);
            const eng::Vec2 d = rnd.InsideUnitCircle();
            queries.push_back({o, eng::Vec3{d.x, rnd.Range(-0.5f, 0.2f), d.y}.Normalized()});
        }
    }
    ~TerrainScene() { eng::FrameLoop::Reset(); }
    std::vector<Query> queries;
};

btVector3 Bt(eng::Vec3 v) {
    return {v.x, v.y, v.z};
}

// Used by the engine path and the Bullet path alike, so a change here keeps the two comparable.
constexpr float kProbeRadius = 0.1f, kProbeReach = 1.0f;

bool BulletSphereCast(btCollisionWorld& world, const Query& q) {
    const btVector3 a = Bt(q.origin), b = Bt(q.origin + q.direction * kProbeReach);
    btSphereShape shape(kProbeRadius);
    btCollisionWorld::ClosestConvexResultCallback cb(a, b);
    // Both transforms have the identity rotation, so the sweep is a pure translation from a to b.
    world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), a),
                          btTransform(btQuaternion::getIdentity(), b), cb);
    return cb.hasHit();
}

bool BulletCheckSphere(btCollisionWorld& world, const Query& q) {
    struct Any : btCollisionWorld::ContactResultCallback {
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Bullet can also report near points with a positive distance, which are not touches.
            // The `or` keeps an earlier hit when a later point is separated.
            hit = hit || cp.getDistance() <= 0;
            return 0;
        }
        bool hit = false;
    } cb;
    btSphereShape shape(kProbeRadius * 3);
    // The probe is never added to the world and only points to the shape, which is declared first
    // and so outlives it.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(q.origin)));
    // The contact test does not stop at the first touch; it goes on through the remaining
    // candidates.
    world.contactTest(&probe, cb);
    return cb.hit;
}

bool BulletRaycast(btCollisionWorld& world, const Query& q) {
    const btVector3 a = Bt(q.origin), b = Bt(q.origin + q.direction * kProbeReach);
    btCollisionWorld::ClosestRayResultCallback cb(a, b);
    world.rayTest(a, b, cb);
    return cb.hasHit();
}

template <class Ours, class Direct>
void TerrainQueries(benchmark::State& state, Ours ours, Direct direct) {
    TerrainScene scene;
    // Fetched after the scene's constructor has run Init, and used only while the scene is alive.
    btCollisionWorld& world = eng::PhysicsSystem::Get().world();
    int hits = 0;
    for (auto _ : state)
        for (const Query& q : scene.queries)
            hits += (state.range(0) == 0 ? ours(q) : direct(world, q)) ? 1 : 0;
    // Comparing this value between arguments 0 and 1 shows how far the two paths agree on the same
    // queries. The max avoids dividing by zero when no iteration ran.
    state.counters["hit_share"] = static_cast<double>(hits) /
                                  static_cast<double>(std::max<int64_t>(1, state.iterations())) /
                                  kQueries;
    PerQuery(state);
}

void BM_TerrainSphereCast(benchmark::State& state) {
    TerrainQueries(
        state,
        [](const Query& q) {
            eng::RaycastHit hit;
            return eng::Physics::SphereCast(q.origin, kProbeRadius, q.direction, hit, kProbeReach);
        },
        BulletSphereCast);
}
BENCHMARK(BM_TerrainSphereCast)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The radius of 3 * kProbeRadius must stay equal to the one in BulletCheckSphere, or the two
// arguments would answer different questions.
void BM_TerrainCheckSphere(benchmark::State& state) {
    TerrainQueries(
        state, [](const Query& q) { return eng::Physics::CheckSphere(q.origin, kProbeRadius * 3); },
        BulletCheckSphere);
}
BENCHMARK(BM_TerrainCheckSphere)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Both sides yield only whether something was hit, with the engine overload that takes no
// RaycastHit.
void BM_TerrainRaycast(benchmark::State& state) {
    TerrainQueries(
        state,
        [](const Query& q) { return eng::Physics::Raycast(q.origin, q.direction, kProbeReach); },
        BulletRaycast);
}
BENCHMARK(BM_TerrainRaycast)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
