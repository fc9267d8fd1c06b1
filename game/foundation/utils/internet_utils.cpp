/*
 * Tests for internet access with coroutines that wait across frames. Probe turns a callback-style
 * request into something to await. CheckConnection sends its second probe only after the first
 * succeeds, and stores the probe times before it raises the signal. CheckInternetConnectionAsync
 * makes a single probe and touches neither the times nor the signal.
 */
#include "game/foundation/utils/internet_utils.hpp"

#include <memory>
#include <optional>

#include "engine/platform/connectivity.hpp"
#include "engine/time/time.hpp"

namespace Tolmek {

using eng::platform::Connectivity;

float InternetUtils::LastFirstProbeTime = 0.0f;
float InternetUtils::LastSecondProbeTime = 0.0f;

// The signal is built on first use, so it is ready even for code that runs during static
// initialisation.
eng::Signal<>& InternetUtils::InternetConnectionChecked() {
    static eng::Signal<> signal;
    return signal;
}

namespace {
float Now() {
    return static_cast<float>(eng::Time::realtimeSinceStartup());
}

// Sends one request and waits (frame by frame) for its answer.
eng::Task<Connectivity::Response> Probe(const char* address, float timeout) {
    // Shared with the callback, so an answer that arrives after this coroutine is gone still has
    // somewhere to be written. An empty optional means no answer yet.
    auto answer = std::make_shared<std::optional<Connectivity::Response>>();
    Connectivity::Request(address, timeout, [answer](Connectivity::Response r) { *answer = r; });
    std::function<bool()> answered = [answer] { return answer->has_value(); };
    co_await eng::WaitUntil(answered);
    // The wait ends only when a value is present, so both dereferences, pointer then optional, are
    // valid.
    co_return **answer;
}
}  // namespace

eng::Task<bool> InternetUtils::CheckConnection() {
    float start = Now();
    auto first = Probe(kFirstProbeAddress, kShortTimeoutSeconds);
    Connectivity::Response firstAnswer = co_await first;
    if (!firstAnswer.ok()) {
        // Written before the signal, so listeners read the times of this check.
        LastFirstProbeTime = LastSecondProbeTime = Now() - start;
        InternetConnectionChecked().Emit();
        co_return false;
    }
    LastFirstProbeTime = Now() - start;

    // Restarts the clock so that the second time excludes the first probe.
    start = Now();
    auto second = Probe(kSecondProbeAddress, kShortTimeoutSeconds);
    Connectivity::Response secondAnswer = co_await second;
    if (!secondAnswer.ok()) {
        // Replaces the first probe's own time too: after 0.2 s and then a failure at 4 s, both
        // read about 4.
        LastFirstProbeTime = LastSecondProbeTime = Now() - start;
        InternetConnectionChecked().Emit();
        co_return false;
    }
    LastSecondProbeTime = Now() - start;
    InternetConnectionChecked().Emit();
    co_return true;
}

namespace {
// Takes the callback by value so that it lives in the coroutine frame until the check ends.
eng::Task<void> RunCheck(std::function<void(bool)> done) {
    auto check = InternetUtils::CheckConnection();
    bool online = co_await check;
    if (done) done(online);
}
}  // namespace

eng::RoutineHandle InternetUtils::CheckConnection(std::function<void(bool)> done) {
    return eng::Routines::Start(RunCheck(std::move(done)));
}

eng::Task<void> InternetUtils::CheckInternetConnectionAsync(std::function<void(bool)> endCallback,
                                                            float timeout) {
    auto probe = Probe(kFirstProbeAddress, timeout);
    Connectivity::Response answer = co_await probe;
    bool online = answer.result == Connectivity::Result::Ok ||
                  answer.result == Connectivity::Result::ServerError;
    if (endCallback) endCallback(online);
}

}  // namespace Tolmek
