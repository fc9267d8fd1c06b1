#pragma once

#include <functional>
#include <string>

namespace eng::platform {

// Simulated network requests. Whether the network is present, how long an answer takes and which
// status the servers answer with come from the platform settings:
//
//   {"network": {"online": true, "delay": 0.2, "status": 200, "unreachable": ["http://..."]}}
//
// A request that would take longer than its time-out fails with TimedOut once the time-out has
// elapsed. Answers arrive on the main thread (unscaled time) and never block the caller.
class Connectivity {
  public:
    enum class Result { Ok, ServerError, ConnectionFailed, TimedOut };
    struct Response {
        Result result = Result::ConnectionFailed;
        int status = 0;  // the server's status for Ok and ServerError
        bool ok() const { return result == Result::Ok; }
    };

    static void Request(const std::string& address, float timeoutSeconds,
                        std::function<void(Response)> done);
    static bool IsOnline();

    static constexpr const char* kSection = "network";
};

}  // namespace eng::platform
