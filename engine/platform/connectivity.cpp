/*
 * Answers simulated requests from the network settings. Request settles the result and status when
 * called, lets the time-out override them, and hands the finished response to Platform::After.
 */
#include "engine/platform/connectivity.hpp"

#include <algorithm>

#include "engine/platform/platform.hpp"

namespace eng::platform {

namespace {
constexpr float kDefaultDelay = 0.2f;
constexpr int kDefaultStatus = 200;

// Matches the whole address exactly. A missing or non-array list blocks nothing, and entries that
// are not strings are ignored.
bool Unreachable(const Json& section, const std::string& address) {
    auto it = section.find("unreachable");
    if (it == section.end() || !it->is_array()) return false;
    return std::any_of(it->begin(), it->end(), [&](const Json& a) {
        return a.is_string() && a.get<std::string>() == address;
    });
}
}  // namespace

bool Connectivity::IsOnline() {
    return Platform::Setting(kSection, "online", true);
}

void Connectivity::Request(const std::string& address, float timeoutSeconds,
                           std::function<void(Response)> done) {
    const Json& section = Platform::Section(kSection);
    float delay = std::max(0.0f, Platform::Setting(kSection, "delay", kDefaultDelay));
    const int status = Platform::Setting(kSection, "status", kDefaultStatus);

    Response response;
    if (!IsOnline() || Unreachable(section, address)) {
        response.result = Result::ConnectionFailed;
    } else {
        response.status = status;
        // Redirects count as success: 302 gives Ok, 404 gives ServerError.
        response.result = status >= 200 && status < 400 ? Result::Ok : Result::ServerError;
    }
    // Comes last so that it also replaces a connection failure. Delay 5 with time-out 2 reports
    // TimedOut after 2 seconds; a time-out of 0 or less means no limit.
    if (timeoutSeconds > 0.0f && delay > timeoutSeconds) {
        delay = timeoutSeconds;
        response = Response{Result::TimedOut, 0};
    }
    Platform::After(delay, [done = std::move(done), response] {
        if (done) done(response);
    });
}

}  // namespace eng::platform
