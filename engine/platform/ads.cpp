/*
 * Simulates an advertising SDK and a device's name and clock from the platform settings. The Ads
 * calls choose their outcome when called and deliver reports later through Platform::After. Load
 * makes a unit ready once its delay has passed; Show uses that readiness up, so each display needs
 * a new load. While one ad is showing, no unit is ready.
 */
#include "engine/platform/ads.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include "engine/platform/platform.hpp"

namespace eng::platform {

namespace {

std::string Choice(const char* name, const char* fallback) {
    return Platform::Setting<std::string>(Ads::kSection, name, fallback);
}

float Delay(const char* name, float fallback) {
    // A negative setting counts as no delay.
    return std::max(0.0f, Platform::Setting(Ads::kSection, name, fallback));
}

// Seconds from the year 1 to 1970 (719162 days).
constexpr int64_t kEpochFromYearOne = 719162LL * 86400LL;

}  // namespace

void Ads::Start(const std::string& appKey, std::function<void()> success,
                std::function<void(const std::string&)> failure) {
    const std::string outcome = Choice("start", "success");
    if (outcome == "never") return;
    // An empty key fails even when the settings ask for success, and any outcome other than
    // "success" or "never" fails too.
    const bool ok = outcome == "success" && !appKey.empty();
    Platform::After(Delay("startDelay", 0.5f), [ok, success, failure] {
        if (ok && success) success();
        if (!ok && failure) failure("the SDK could not start");
    });
}

void Ads::Load(const std::string& unitId, std::function<void(const std::string&)> loaded,
               std::function<void(const std::string&, const std::string&)> failed) {
    const std::string outcome = Choice("load", "success");
    if (outcome == "never") return;
    const bool ok = outcome == "success";
    Platform::After(Delay("loadDelay", 1.0f), [ok, unitId, loaded, failed] {
        if (ok) {
            // Marked before the callback, so a handler can show the unit straight away.
            loadedUnits_.insert(unitId);
            if (loaded) loaded(unitId);
        } else if (failed) {
            failed(unitId, "no fill");
        }
    });
}

bool Ads::IsReady(const std::string& unitId) {
    return !showing_ && loadedUnits_.count(unitId) != 0;
}

void Ads::Show(const std::string& unitId, ShowReports r) {
    const std::string adId = Choice("adId", "ad-1");
    // A refused show leaves the unit loaded and does not touch showing_.
    if (Choice("show", "success") != "success" || !IsReady(unitId)) {
        Platform::After(0, [r, adId] {
            if (r.displayFailed) r.displayFailed(adId, "the ad could not be displayed");
        });
        return;
    }
    // Changed now rather than with the displayed report, so a second Show made in between is
    // refused.
    showing_ = true;
    loadedUnits_.erase(unitId);
    const std::string reward = Choice("reward", "before");
    const float duration = Delay("duration", 5.0f);
    Platform::After(0, [r, adId] {
        if (r.displayed) r.displayed(adId);
    });
    // With a duration of 5, the early reward comes at 4.5 seconds, the close at 5 and the late
    // reward at 5.5; "twice" sends both.
    if (reward == "before" || reward == "twice")
        Platform::After(duration * 0.9f, [r, adId] {
            if (r.rewarded) r.rewarded(adId);
        });
    Platform::After(duration, [r, adId, unitId] {
        // Cleared before the callback, so its handler can show another loaded unit.
        showing_ = false;
        if (r.closed) r.closed(adId, unitId);
    });
    if (reward == "after" || reward == "twice")
        Platform::After(duration + 0.5f, [r, adId] {
            if (r.rewarded) r.rewarded(adId);
        });
}

void Ads::Reset() {
    loadedUnits_.clear();
    showing_ = false;
}

std::string Device::PlatformName() {
    std::string value = Platform::Setting<std::string>(kSection, "platform", "android");
    for (char& c : value)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (value == "android") return "Android";
    if (value == "ios") return "iOS";
    return value;
}

int64_t Device::WallClockSeconds() {
    const double offset = Platform::Setting(kSection, "clockOffset", 0.0);
    const double standing = Platform::Setting(kSection, "clock", -1.0);
    // The default of -1 means no standing clock. The offset applies either way, with fractions of
    // a second dropped.
    if (standing >= 0) return static_cast<int64_t>(standing) + static_cast<int64_t>(offset);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the local offset east of UTC, daylight saving included: two hours ahead adds
    // 7200.
    const int64_t localSeconds = static_cast<int64_t>(now) + local.tm_gmtoff;
    return kEpochFromYearOne + localSeconds + static_cast<int64_t>(offset);
}

}  // namespace eng::platform
