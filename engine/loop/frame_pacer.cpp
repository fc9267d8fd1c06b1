/*
 * Waits for each frame's slot and measures the frame, with time coming only from the two functions
 * it is given. System() builds both on one steady-clock origin, so their seconds agree.
 */
#include "engine/loop/frame_pacer.hpp"

#include <chrono>
#include <thread>
#include <utility>

namespace eng {

FramePacer::FramePacer(Clock clock, SleepUntil sleepUntil)
    : clock_(std::move(clock)), sleepUntil_(std::move(sleepUntil)) {}

FramePacer FramePacer::System() {
    using Steady = std::chrono::steady_clock;
    const auto origin = Steady::now();
    return FramePacer(
        [origin] { return std::chrono::duration<double>(Steady::now() - origin).count(); },
        [origin](double until) {
            std::this_thread::sleep_until(origin + std::chrono::duration_cast<Steady::duration>(
                                                       std::chrono::duration<double>(until)));
        });
}

int FramePacer::Rate(int targetFrameRate) {
    return targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate;
}

double FramePacer::NextFrame(int targetFrameRate) {
    const double interval = 1.0 / Rate(targetFrameRate);
    if (!started_) {
        started_ = true;
        slot_ = last_ = clock_();
        return interval;
    }
    slot_ += interval;
    double now = clock_();
    if (now < slot_) {
        sleepUntil_(slot_);
        // Read the clock again, since a sleep may overrun and the delta must include that.
        now = clock_();
    } else if (now - slot_ > interval) {
        // At 60 frames per second, a frame 10 ms late keeps its slots, but one 20 ms late restarts
        // them from now.
        slot_ = now;
    }
    const double delta = now - last_;
    last_ = now;
    return delta;
}

}  // namespace eng
