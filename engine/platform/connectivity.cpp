#include "engine/platform/connectivity.hpp"

#include <algorithm>

#include "engine/platform/platform.hpp"

namespace eng::platform {

namespace {
constexpr float kDefaultDelay = 0.2f;
constexpr int kDefaultStatus = 200;

bool Unreachable(const Json& section, const std::string& address) {
    auto it = section.find("unreachable");
    if (it == section.end() || !it->is_array()) return false;
    return std::any_of(it->begin(), it->end(), [&](const Json& a) {
        return a.is_string() && a.get<std::string>() == address;
    });
}
}  // namespace

bool Connectivity::IsOnline() {
    const Json& section = Platform::Section(kSection);
    auto it = section.find("online");
    return it == section.end() || !it->is_boolean() || it->get<bool>();
}

void Connectivity::Request(const std::string& address, float timeoutSeconds,
                           std::function<void(Response)> done) {
    const Json& section = Platform::Section(kSection);
    float delay = kDefaultDelay;
    if (auto it = section.find("delay"); it != section.end() && it->is_number())
        delay = std::max(0.0f, it->get<float>());
    int status = kDefaultStatus;
    if (auto it = section.find("status"); it != section.end() && it->is_number_integer())
        status = it->get<int>();

    Response response;
    if (!IsOnline() || Unreachable(section, address)) {
        response.result = Result::ConnectionFailed;
    } else {
        response.status = status;
        response.result = status >= 200 && status < 400 ? Result::Ok : Result::ServerError;
    }
    if (timeoutSeconds > 0.0f && delay > timeoutSeconds) {
        delay = timeoutSeconds;
        response = Response{Result::TimedOut, 0};
    }
    Platform::After(delay, [done = std::move(done), response] {
        if (done) done(response);
    });
}

}  // namespace eng::platform
