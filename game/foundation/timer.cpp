/*
 * Counts an interval down by deltas the caller supplies, reads two device clocks in whole seconds,
 * splits seconds into clock fields, and staggers indexed work over frames. Only the countdown
 * keeps state between calls, namely its interval, time left and pause flag; the clock and frame
 * helpers compute each answer afresh.
 */
#include "game/foundation/timer.hpp"

#include <time.h>

#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"
#include "engine/time/time.hpp"

namespace Tolmek {

void Timer::Tick(float deltaTime) {
    if (isPaused_ || Expired()) return;
    // The upper bound stops a negative delta from pushing the time left past the interval. The
    // inner max keeps the bounds ordered for a negative interval, since std::clamp is undefined
    // when the high bound is below the low one.
    timeLeft_ = std::clamp(timeLeft_ - deltaTime, 0.0f, std::max(0.0f, interval_));
}

bool Timer::Expired() const {
    return timeLeft_ <= 0.0f || eng::mathf::Approximately(timeLeft_, minimum);
}

// Restart(10, 3) leaves 7 and Restart(10, 15) leaves 0. The pause flag is not touched here, so a
// paused timer stays paused.
void Timer::Restart(float newInterval, float timePassed) {
    interval_ = newInterval;
    float hi = std::max(0.0f, newInterval);
    timePassed = std::clamp(timePassed, 0.0f, hi);
    timeLeft_ = std::clamp(newInterval - timePassed, 0.0f, hi);
}

TimeUtils& TimeUtils::Instance() {
    static TimeUtils t;
    return t;
}

int64_t TimeUtils::GetDeviceTime(TimeType type) {
    switch (type) {
        case TimeType::System: {
            // Seconds from 0001-01-01 to the Unix epoch, plus the local time since then.
            constexpr int64_t kEpochOffset = 62135596800LL;
            time_t now = ::time(nullptr);
            struct tm local {};
            localtime_r(&now, &local);
            // tm_gmtoff is the zone's offset east of UTC in seconds, daylight saving included,
            // which turns the UTC count into local time.
            return kEpochOffset + static_cast<int64_t>(now) + local.tm_gmtoff;
        }
        case TimeType::FromBoot: {
            struct timespec ts {};
            // CLOCK_BOOTTIME keeps counting while the device is suspended, unlike CLOCK_MONOTONIC.
            clock_gettime(CLOCK_BOOTTIME, &ts);
            int64_t ms = static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
            return ms / 1000;
        }
    }
    return 0;
}

// 3725 gives m = 62, so 1 hour, 2 minutes and 5 seconds.
void TimeUtils::SecondsToHMS(int64_t input, int& hours, int& minutes, int& seconds) {
    int64_t m = input / 60;
    seconds = static_cast<int>(input % 60);
    hours = static_cast<int>(m / 60);
    minutes = static_cast<int>(m % 60);
}

void TimeUtils::SecondsToMS(int64_t input, int& minutes, int& seconds) {
    minutes = static_cast<int>((input / 60) % 60);
    seconds = static_cast<int>(input % 60);
}

void TimeUtils::SecondsToMS(float input, int& minutes, int& seconds) {
    // Whole hours are dropped: 3725.5 gives 62 % 60 = 2 minutes and 5 seconds.
    minutes = static_cast<int>(std::trunc(input / 60.0f)) % 60;
    seconds = static_cast<int>(std::trunc(std::fmod(input, 60.0f)));
}

bool LoadBalancingUtils::CheckNeedCalculate(int elementIndex, float cycleDuration) {
    int cycle = static_cast<int>(cycleDuration * 60.0f);
    // At least one frame, so the remainders below never divide by zero; with a cycle of 1 every
    // element matches on every frame.
    if (cycle <= 1) cycle = 1;
    int64_t frame = eng::Time::frameCount();
    // A duration of 0.5 makes a cycle of 30 frames, and element 37 then matches on frames 7, 37,
    // 67 and so on.
    return elementIndex % cycle == static_cast<int>(frame % cycle);
}

}  // namespace Tolmek
