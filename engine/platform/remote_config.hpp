#pragma once

#include <functional>

#include "engine/scene/field_traits.hpp"

namespace eng::platform {

// The simulated remote-configuration service, section "remoteConfig" of the platform settings:
//   {"remoteConfig": {"outcome": "success" | "noConfig" | "failure" | "never", "delay": 1.0,
//                     "values": {"allowCheatsInBuild": true}}}
// A fetch reports after `delay` unscaled seconds: "success" with the values as the application
// configuration, "noConfig" a report without one, "failure" an error, "never" no report at all.
class RemoteConfig {
  public:
    static constexpr const char* kSection = "remoteConfig";
    enum class Outcome { Success, NoConfig, Failure, Never };
    // `done(ok, hasConfig, values)`: ok false for a failed fetch.
    static void Fetch(std::function<void(bool ok, bool hasConfig, const Json& values)> done);
    static Outcome ConfiguredOutcome();
};

}  // namespace eng::platform
