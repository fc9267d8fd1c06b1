#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace eng::platform {

// The simulated advertising SDK, section "ads" of the platform settings (every value optional):
//   {"ads": {"start": "success" | "failure" | "never", "startDelay": 0.5,
//            "load": "success" | "failure" | "never", "loadDelay": 1.0,
//            "show": "success" | "displayFailure", "reward": "before" | "after" | "twice" |
//            "never", "adId": "ad-1", "duration": 5.0}}
// Reports arrive after their delays in unscaled seconds, on the main thread. A shown ad reports
// displayed (with `adId`; "" stands for an ad without an id), then, per "reward", its reward
// before or after the close (or both, or none), and closes after `duration`.
class Ads {
  public:
    static constexpr const char* kSection = "ads";
    struct ShowReports {
        std::function<void(const std::string& adId)> displayed;
        std::function<void(const std::string& adId, const std::string& error)> displayFailed;
        std::function<void(const std::string& adId)> rewarded;
        std::function<void(const std::string& adId, const std::string& unitId)> closed;
    };

    static void Start(const std::string& appKey, std::function<void()> success,
                      std::function<void(const std::string& error)> failure);
    static void Load(
        const std::string& unitId, std::function<void(const std::string&)> loaded,
        std::function<void(const std::string& unitId, const std::string& error)> failed);
    static bool IsReady(const std::string& unitId);
    static void Show(const std::string& unitId, ShowReports reports);
    static bool IsShowing() { return showing_; }
    static void Reset();

  private:
    static inline std::set<std::string> loadedUnits_;
    static inline bool showing_ = false;
};

// The simulated device, section "device": {"platform": "android", "clockOffset": 0}, and for
// scripted runs that must replay exactly "clock": a local time in seconds since the year 1 at
// which the device's clock stands.
class Device {
  public:
    static constexpr const char* kSection = "device";
    // "Android" (the default) or "iOS" for the settings "android" and "ios" in any case; another
    // setting as written (the cloud save refuses it, see CloudSaveSlot).
    static std::string PlatformName();
    // Local wall-clock time in whole seconds since the year 1 (or the standing `clock`), moved by
    // `clockOffset` seconds.
    static int64_t WallClockSeconds();
};

}  // namespace eng::platform
