#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace bench_support {

// One plain write + fsync + rename of `bytes` onto `main` through `temp`: what an atomic save
// costs at the least.
inline bool PlainWrite(const std::string& temp, const std::string& main, const std::string& bytes) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fsync(fd) == 0;
    return ::close(fd) == 0 && written && std::rename(temp.c_str(), main.c_str()) == 0;
}

// Each iteration times one `save()` and one plain write of `bytes` in `plainFolder`, so that both
// see the same load on a shared disk. Counters: "<saveName>_us" and "plain_us" per iteration,
// "ratio" the save over the plain write.
template <class Save>
void TimeAgainstPlainWrite(benchmark::State& state, const std::filesystem::path& plainFolder,
                           const std::string& bytes, const std::string& saveName, Save save) {
    using Clock = std::chrono::steady_clock;
    const std::string temp = (plainFolder / "SaveData.json.tmp").string();
    const std::string main = (plainFolder / "SaveData.json").string();
    Clock::duration saved{}, plain{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        save();
        const auto t1 = Clock::now();
        PlainWrite(temp, main, bytes);
        const auto t2 = Clock::now();
        saved += t1 - t0;
        plain += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[saveName + "_us"] = std::chrono::duration<double, std::micro>(saved).count() / n;
    state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plain).count() / n;
    state.counters["ratio"] =
        std::chrono::duration<double>(saved).count() / std::chrono::duration<double>(plain).count();
}

}  // namespace bench_support
