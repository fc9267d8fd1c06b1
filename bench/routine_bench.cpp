// Routine scheduling costs: one frame's three resumption phases over `state.range(0)` routines,
// of which 1 % are ready every frame and the rest wait 5 s (staggered, so a 300th of those come
// due each frame). "per_routine" is the time of one frame divided by the routines held.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/routine/routines.hpp"
#include "engine/time/time.hpp"

namespace {

using eng::Routines;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kLongWait = 5.0;

enum class ReadyKind { NextFrame, EndOfFrame, FixedStep, Condition };

eng::Task<void> Waiting(double firstWait) {
    co_await eng::WaitForSeconds(firstWait);
    for (;;)
        co_await eng::WaitForSeconds(kLongWait);
}

eng::Task<void> Ready(ReadyKind kind, const bool& flag) {
    for (;;) {
        switch (kind) {
            case ReadyKind::NextFrame:
                co_await eng::NextFrame{};
                break;
            case ReadyKind::EndOfFrame:
                co_await eng::WaitForEndOfFrame{};
                break;
            case ReadyKind::FixedStep:
                co_await eng::WaitForFixedUpdate{};
                break;
            case ReadyKind::Condition:
                co_await eng::WaitUntil([&flag] { return flag; });
                co_await eng::NextFrame{};
                break;
        }
    }
}

// One frame as the frame loop runs it: a fixed step, Update, end of frame.
void StepFrame() {
    eng::Time::State& t = eng::Time::Mutable();
    ++t.frameCount;
    t.delta = t.unscaledDelta = kFrame;
    t.time += kFrame;
    t.unscaledTime += kFrame;
    t.realtime += kFrame;
    t.inFixed = true;
    t.fixedTime += kFrame;
    Routines::Resume(Routines::Phase::FixedStep);
    t.inFixed = false;
    Routines::Resume(Routines::Phase::Update);
    Routines::Resume(Routines::Phase::EndOfFrame);
}

void RunFrames(benchmark::State& state, ReadyKind kind) {
    Routines::Reset();
    eng::Time::Reset();
    const int64_t count = state.range(0);
    const int64_t ready = count / 100 > 0 ? count / 100 : 1;
    const bool flag = true;
    for (int64_t i = 0; i < count; ++i) {
        if (i % (count / ready) == 0) {
            Routines::Start(Ready(kind, flag));
        } else {
            Routines::Start(Waiting(kLongWait * static_cast<double>(i % 300) / 300.0));
        }
    }
    for (int i = 0; i < 300; ++i)  // past the staggered first waits
        StepFrame();
    for (auto _ : state)
        StepFrame();
    state.counters["per_routine"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Routines::Reset();
    eng::Time::Reset();
}

void BM_NextFrameReady(benchmark::State& state) {
    RunFrames(state, ReadyKind::NextFrame);
}
void BM_EndOfFrameReady(benchmark::State& state) {
    RunFrames(state, ReadyKind::EndOfFrame);
}
void BM_FixedStepReady(benchmark::State& state) {
    RunFrames(state, ReadyKind::FixedStep);
}
void BM_ConditionReady(benchmark::State& state) {
    RunFrames(state, ReadyKind::Condition);
}

BENCHMARK(BM_NextFrameReady)->RangeMultiplier(10)->Range(10, 10'000);
BENCHMARK(BM_EndOfFrameReady)->RangeMultiplier(10)->Range(10, 10'000);
BENCHMARK(BM_FixedStepReady)->RangeMultiplier(10)->Range(10, 10'000);
BENCHMARK(BM_ConditionReady)->RangeMultiplier(10)->Range(10, 10'000);

std::vector<uint64_t> StartWaiting(int64_t count) {
    std::vector<uint64_t> ids;
    for (int64_t i = 0; i < count; ++i)
        ids.push_back(Routines::Start(Waiting(kLongWait)).Id());
    return ids;
}

// IsRunning by id among `state.range(0)` waiting routines, for the one started in the middle.
void BM_IsRunning(benchmark::State& state) {
    Routines::Reset();
    eng::Time::Reset();
    const std::vector<uint64_t> ids = StartWaiting(state.range(0));
    const uint64_t id = ids[ids.size() / 2];
    for (auto _ : state)
        benchmark::DoNotOptimize(Routines::IsRunning(id));
    Routines::Reset();
}
BENCHMARK(BM_IsRunning)->RangeMultiplier(10)->Range(10, 10'000);

// Stop by id among `state.range(0)` waiting routines, each stopped once in start order.
void BM_Stop(benchmark::State& state) {
    Routines::Reset();
    eng::Time::Reset();
    std::vector<uint64_t> ids = StartWaiting(state.range(0));
    size_t next = 0;
    for (auto _ : state) {
        if (next == ids.size()) {
            state.PauseTiming();
            Routines::Reset();
            ids = StartWaiting(state.range(0));
            next = 0;
            state.ResumeTiming();
        }
        Routines::Stop(ids[next++]);
    }
    Routines::Reset();
}
BENCHMARK(BM_Stop)->RangeMultiplier(10)->Range(10, 10'000);

}  // namespace

BENCHMARK_MAIN();
