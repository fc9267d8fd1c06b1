/*
 * Turns the "remoteConfig" settings into one delayed answer for each fetch. Fetch reads the
 * outcome, values and delay when it is called and queues the callback with Platform::After, so
 * later changes to the settings do not affect an answer already on its way.
 */
#include "engine/platform/remote_config.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"

namespace eng::platform {

namespace {
constexpr float kDefaultDelay = 0.5f;
constexpr const char* kUnknownOutcome =
    "[Platform] remoteConfig.outcome is not one of success, "
    "noConfig, failure, never; success is used: ";
}  // namespace

RemoteConfig::Outcome RemoteConfig::ConfiguredOutcome() {
    const std::string o = Platform::Setting<std::string>(kSection, "outcome", "success");
    if (o == "success") return Outcome::Success;
    if (o == "noConfig") return Outcome::NoConfig;
    if (o == "failure") return Outcome::Failure;
    if (o == "never") return Outcome::Never;
    Log::Warning(kUnknownOutcome + o);
    return Outcome::Success;
}

void RemoteConfig::Fetch(std::function<void(bool ok, bool hasConfig, const Json& values)> done) {
    const Outcome outcome = ConfiguredOutcome();
    if (outcome == Outcome::Never || !done) return;
    Json values = Json::object();
    const Json& section = Platform::Section(kSection);
    // Absent values are normal and give an empty object without a log line.
    if (auto v = section.find("values"); v != section.end()) {
        if (v->is_object()) {
            values = *v;
        } else {
            Log::Warning("[Platform] remoteConfig.values is not an object; no values are sent");
        }
    }
    const float delay = std::max(0.0f, Platform::Setting(kSection, "delay", kDefaultDelay));
    // The values are captured as a copy because the section reference may be gone once the
    // settings are loaded again.
    Platform::After(delay, [done = std::move(done), outcome, values] {
        // Success gives (true, true), NoConfig (true, false) and Failure (false, false); the
        // configured values are passed in all three cases.
        done(outcome != Outcome::Failure, outcome == Outcome::Success, values);
    });
}

}  // namespace eng::platform
