#pragma once

#include <functional>

#include "engine/core/signal.hpp"
#include "engine/routine/routines.hpp"
#include "engine/routine/task.hpp"

namespace Tolmek {

// Whether the device can reach the internet: two probes of well-known public addresses, one after
// the other, each with a short time-out. The check never blocks the frame loop: it is a routine
// that the caller awaits (or starts with a completion callback), and the probes are answered by
// the platform's network service while frames run.
class InternetUtils {
  public:
    // Durations of the last check's probes, in real seconds.
    static float LastFirstProbeTime;
    static float LastSecondProbeTime;
    // Raised at the end of every two-probe check.
    static eng::Signal<>& InternetConnectionChecked();

    // Both probes must answer with a success status. On a failure both probe times become the
    // time elapsed since the latest start mark. Nothing is logged or thrown.
    static eng::Task<bool> CheckConnection();
    // Starts CheckConnection as a routine and hands its answer to `done`.
    static eng::RoutineHandle CheckConnection(std::function<void(bool)> done);
    // One probe of the first address: online unless the connection failed or timed out (a server
    // error status still proves the network is there).
    static eng::Task<void> CheckInternetConnectionAsync(std::function<void(bool)> endCallback,
                                                        float timeout);

    static constexpr float kShortTimeoutSeconds = 4.0f;
    static constexpr const char* kFirstProbeAddress = "http://example.com/";
    static constexpr const char* kSecondProbeAddress = "http://example.org/";
};

}  // namespace Tolmek
