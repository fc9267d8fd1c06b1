// Per-frame overhead of the loop: 1,000 objects with 3 small components each.
#include <benchmark/benchmark.h>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"

namespace {

struct Spinner : eng::Component {
    float angle = 0;
    void Update() override { angle += eng::Time::deltaTime(); }
};
struct Follower : eng::Component {
    eng::Vec3 target{};
    void LateUpdate() override { target = transform()->localPosition(); }
};
struct Passive : eng::Component {};

void BM_FrameWith1000Objects(benchmark::State& state) {
    eng::Log::SetConsoleEnabled(false);
    eng::FrameLoop::Init({});
    for (int i = 0; i < 1000; ++i) {
        eng::GameObject* g = eng::GameObject::Create("Object");
        g->AddComponent<Spinner>();
        g->AddComponent<Follower>();
        g->AddComponent<Passive>();
    }
    eng::FrameLoop::StepFrames(2);
    for (auto _ : state)
        eng::FrameLoop::Step(1.0f / 60.0f);
    eng::FrameLoop::Reset();
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
