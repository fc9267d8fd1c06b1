#pragma once

#include <cstdint>

namespace Tolmek {

// A countdown ticked by its owner with a delta of the owner's choice; reads no clock itself.
// Allocates nothing.
class Timer {
  public:
    explicit Timer(float interval = 1.0f) : interval_(interval), timeLeft_(interval) {}
    // Both values stored unclamped: (interval, 0) makes a timer that starts expired.
    Timer(float interval, float timeLeft) : interval_(interval), timeLeft_(timeLeft) {}

    static inline float minimum = 0.0f;

    void Tick(float deltaTime);
    bool Expired() const;
    float TimeLeft() const { return timeLeft_; }
    float TimePassed() const { return interval_ - timeLeft_; }
    float TimeLeftNormalized() const { return interval_ > 0 ? timeLeft_ / interval_ : 0.0f; }
    float TimePassedNormalized() const {
        return interval_ > 0 ? (interval_ - timeLeft_) / interval_ : 1.0f;
    }
    float Interval() const { return interval_; }
    void SetInterval(float v) { interval_ = v; }
    bool IsPaused() const { return isPaused_; }
    void SetPaused(bool p) { isPaused_ = p; }
    void Pause() { isPaused_ = true; }
    void Resume() { isPaused_ = false; }
    void Restart() {
        timeLeft_ = interval_;
        isPaused_ = false;
    }
    void Restart(float newInterval) {
        interval_ = timeLeft_ = newInterval;
        isPaused_ = false;
    }
    void Restart(float newInterval, float timePassed);
    void SetToZero() { timeLeft_ = 0; }

  private:
    float interval_;
    float timeLeft_;
    bool isPaused_ = false;
};

// Wall-clock and time-since-boot readings in whole seconds, and seconds-to-clock conversions.
class TimeUtils {
  public:
    enum class TimeType { System = 0, FromBoot = 1 };
    static TimeUtils& Instance();
    // System: local time as whole seconds since 0001-01-01 00:00. FromBoot: seconds since boot.
    // Any other value: 0.
    static int64_t GetDeviceTime(TimeType type);
    static int64_t GetDeviceTimeTicks(TimeType type) { return GetDeviceTime(type) * 10000; }
    static void SecondsToHMS(int64_t input, int& hours, int& minutes, int& seconds);
    static void SecondsToMS(int64_t input, int& minutes, int& seconds);
    static void SecondsToMS(float input, int& minutes, int& seconds);
};

// Spreads per-element work over the frames of a cycle (a fixed 60 frames per second).
class LoadBalancingUtils {
  public:
    static bool CheckNeedCalculate(int elementIndex, float cycleDuration);
};

}  // namespace Tolmek
