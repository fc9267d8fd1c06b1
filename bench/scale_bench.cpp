// How the frame scales with the population: creatures patrolling spread over habitats, crowded
// into one habitat, and items lying idle, at 10, 100 and 1,000 of each. Prints for each the mean
// frame, the cost of one unit a frame (the frame less the same world's empty frame, divided by
// the count) and the resident memory each unit added after the first tenth, as it grew and as
// held once the heap's free pages are handed back; the first run of a process is the one to read
// memory from (later ones reuse what the earlier ones freed).
//   build/bench/bench/scale_bench [spread|crowded|items] [count] [frames]
// With a kind (and a count) only that measure runs, for a profiler to look at.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/meadow.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double FrameSeconds(int frames) {
    const auto start = Clock::now();
    eng::FrameLoop::StepFrames(frames);
    return std::chrono::duration<double>(Clock::now() - start).count() / frames;
}

// With `trim`, the heap's free pages go back to the system first, so that only what is held
// counts.
double ResidentKiB(bool trim) {
    if (trim) ::malloc_trim(0);
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

void Measure(const std::string& kind, int count, int frames) {
    const int habitats = kind == "spread" ? std::max(6, count / 10) : 6;
    bench_support::Meadow m(habitats);
    eng::FrameLoop::StepFrames(60);
    const double empty = FrameSeconds(frames);
    // A tenth first, so that what the first of a kind loads (templates, controllers) is not
    // counted against the rest.
    const int first = std::max(1, count / 10);
    auto add = [&](int n) {
        if (kind == "items")
            m.Items(n);
        else
            m.Presented(n, kind == "crowded");
    };
    add(first);
    const double before = ResidentKiB(false), beforeTrimmed = ResidentKiB(true);
    add(count - first);
    const double after = ResidentKiB(false), afterTrimmed = ResidentKiB(true);
    FrameSeconds(60);
    const double frame = FrameSeconds(frames);
    const int added = count - first;
    std::printf(
        "%-8s %5d  frame %8.3f ms  empty %6.3f ms  %6.2f us each  %6.1f KiB each (%.1f held)",
        kind.c_str(), count, frame * 1e3, empty * 1e3, (frame - empty) / count * 1e6,
        (after - before) / added, (afterTrimmed - beforeTrimmed) / added);
    std::printf("  %zu colliders", eng::PhysicsSystem::Get().colliderCount());
    if (kind != "items") std::printf(", %d culled", m.Culled());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    const int onlyCount = argc > 2 ? std::atoi(argv[2]) : 0;
    const int frames = argc > 3 ? std::max(10, std::atoi(argv[3])) : 0;
    for (const char* kind : {"spread", "crowded", "items"}) {
        if (!only.empty() && only != kind) continue;
        for (int count : {10, 100, 1000}) {
            if (onlyCount > 0 && count != onlyCount) continue;
            Measure(kind, count, frames > 0 ? frames : (count >= 1000 ? 300 : 600));
        }
    }
    return 0;
}
