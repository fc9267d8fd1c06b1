// Per-frame cost of the loop. The pair: 10,000 objects with one trivial Update each, stepped
// through FrameLoop::Step, against a plain virtual call over a vector of the same components;
// the closing line prints the ratio of their CPU times. Beside them: the update phase alone and a
// mixed world of 1,000 objects with three small components each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/world.hpp"
#include "engine/time/time.hpp"

namespace {

constexpr int kTrivial = 10000;
constexpr float kFrame = 1.0f / 60.0f;

struct Ticker : eng::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// kTrivial objects with one Ticker each, started; the components in creation order.
class TrivialWorld {
  public:
    TrivialWorld() {
        eng::Log::SetConsoleEnabled(false);
        eng::FrameLoop::Init({});
        components.reserve(kTrivial);
        for (int i = 0; i < kTrivial; ++i)
            components.push_back(eng::GameObject::Create("Ticker")->AddComponent<Ticker>());
        eng::FrameLoop::StepFrames(2);
    }
    ~TrivialWorld() { eng::FrameLoop::Reset(); }
    TrivialWorld(const TrivialWorld&) = delete;
    TrivialWorld& operator=(const TrivialWorld&) = delete;
    std::vector<eng::Component*> components;
};

void BM_StepTrivialUpdates(benchmark::State& state) {
    TrivialWorld world;
    auto* last = static_cast<Ticker*>(world.components.back());
    const int before = last->ticks;
    for (auto _ : state)
        eng::FrameLoop::Step(kFrame);
    if (last->ticks - before != static_cast<int>(state.iterations()))
        state.SkipWithError("a frame missed an update");
}
BENCHMARK(BM_StepTrivialUpdates)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualLoop(benchmark::State& state) {
    TrivialWorld world;
    for (auto _ : state) {
        for (eng::Component* c : world.components)
            c->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

void BM_UpdatePhaseTrivialUpdates(benchmark::State& state) {
    TrivialWorld world;
    for (auto _ : state)
        eng::World::Get().RunUpdate();
}
BENCHMARK(BM_UpdatePhaseTrivialUpdates)->Unit(benchmark::kMicrosecond);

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
        eng::FrameLoop::Step(kFrame);
    eng::FrameLoop::Reset();
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

// The console report plus each benchmark's CPU time per iteration (the median when repeated),
// for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (median ||
                (r.run_type == Run::RT_Iteration && !medians_.count(r.run_name.function_name)))
                cpuTime[r.run_name.function_name] = r.GetAdjustedCPUTime();
            if (median) medians_.insert(r.run_name.function_name);
        }
    }
    std::map<std::string, double> cpuTime;

  private:
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto step = reporter.cpuTime.find("BM_StepTrivialUpdates");
    auto plain = reporter.cpuTime.find("BM_PlainVirtualLoop");
    if (step != reporter.cpuTime.end() && plain != reporter.cpuTime.end() && plain->second > 0)
        std::printf("Step / plain virtual loop over %d trivial updates: %.2fx\n", kTrivial,
                    step->second / plain->second);
    benchmark::Shutdown();
    return 0;
}
