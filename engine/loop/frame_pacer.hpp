#pragma once

#include <functional>

namespace eng {

// Paces windowed frames to a target rate over a wall clock and measures the real time between
// frames. The frames' slots are spaced 1/rate apart from the first frame on, so the rate holds on
// average however the sleeps round; a frame that comes more than one slot late starts the spacing
// afresh instead of rushing the next frames. The deltas it returns add up to the wall time since
// the first frame, so a game clock fed by them keeps real time at any frame rate.
class FramePacer {
  public:
    // The rate used while the application asks for none (a target of 0 or less).
    static constexpr int kDefaultFrameRate = 60;

    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;
    // Returns once the clock reads at least the given time.
    using SleepUntil = std::function<void(double)>;

    FramePacer(Clock clock, SleepUntil sleepUntil);
    // The steady system clock, sleeping the thread.
    static FramePacer System();

    // Waits for the next frame's slot at `targetFrameRate` and returns the real seconds since the
    // previous frame began; the first frame returns one slot at that rate and does not wait.
    double NextFrame(int targetFrameRate);
    // The frames per second a target stands for.
    static int Rate(int targetFrameRate);

  private:
    Clock clock_;
    SleepUntil sleepUntil_;
    bool started_ = false;
    double slot_ = 0;  // when the current frame was due
    double last_ = 0;  // when the current frame began
};

}  // namespace eng
