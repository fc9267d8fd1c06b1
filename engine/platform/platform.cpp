/*
 * Holds the settings, clock, callback queue and sign-in state that the simulated services share in
 * one State object. After stamps a callback with a due time on that clock, and Tick advances the
 * clock and runs what has come due. GameService::Authenticate uses the same queue to deliver its
 * answer. There is no locking, so these calls belong on one thread.
 */
#include "engine/platform/platform.hpp"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "engine/core/json_depth.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/game_service_reports.hpp"

namespace eng::platform {
namespace {

constexpr const char* kSignIn = "signIn";

struct Pending {
    // An absolute time on State::clock, not the seconds remaining.
    double due;
    std::function<void()> fn;
};

struct State {
    Json settings = Json::object();
    std::vector<Pending> pending;
    double clock = 0;
    bool authenticated = false;
    bool authInProgress = false;
    std::string playerId;
    std::set<std::string> reported;  // settings whose wrong type was logged
};

State& S() {
    static State s;
    return s;
}

}  // namespace

// Nothing is replaced until the text has passed the checks, so a failed load leaves the settings
// already in force.
bool Platform::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("Platform settings file not found: " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    if (!JsonNestingWithin(text)) {
        Log::Error("Platform settings " + path + " nest deeper than " +
                   std::to_string(kMaxJsonNesting) + " levels; the defaults stay");
        return false;
    }
    try {
        Json j = Json::parse(text);
        if (!j.is_object()) {
            Log::Error("Platform settings " + path + " must be a JSON object");
            return false;
        }
        Load(j);
        return true;
    } catch (const std::exception& e) {
        Log::Error("Platform settings " + path + " are not valid JSON: " + e.what());
        return false;
    }
}

// Replaces the settings as a whole instead of merging them. Clearing the reported set lets wrong
// types in the new settings be logged again.
void Platform::Load(const Json& settings) {
    S().settings = settings.is_object() ? settings : Json::object();
    S().reported.clear();
}

void Platform::ReportWrongType(const std::string& section, const char* name, const char* expected,
                               const Json& value) {
    const std::string key = section + "." + name;
    // The insert fails when this setting was reported before, which limits the error to once per
    // load.
    if (!S().reported.insert(key).second) return;
    Log::Error("Platform settings: '" + key + "' must be " + expected + ", not " + value.dump() +
               "; the default is kept");
}

// The reference points into the current settings, so it must not be kept across a Load or Reset. A
// section that is not an object reads as empty.
const Json& Platform::Section(const std::string& name) {
    static const Json empty = Json::object();
    auto& s = S().settings;
    auto it = s.find(name);
    return it != s.end() && it->is_object() ? *it : empty;
}

// Queued callbacks are dropped without being called, the clock returns to 0 and the player is
// signed out.
void Platform::Reset() {
    S() = State{};
    GameServiceReports::Reset();
}

void Platform::After(float seconds, std::function<void()> fn) {
    S().pending.push_back({S().clock + std::max(0.0f, seconds), std::move(fn)});
}

void Platform::Tick(float dt) {
    auto& s = S();
    s.clock += dt;
    if (s.pending.empty()) return;
    std::vector<Pending> due, later;
    // Both lists keep queue order, so callbacks due in the same tick run in the order they were
    // added. The small tolerance keeps rounding in the summed clock from delaying one by a frame.
    for (auto& p : s.pending)
        (p.due <= s.clock + 1e-9 ? due : later).push_back(std::move(p));
    // The queue is settled before any callback runs, so a callback may call After; what it adds
    // waits for a later Tick, even with a delay of 0.
    s.pending = std::move(later);
    for (auto& p : due)
        p.fn();
}

size_t Platform::PendingCount() {
    return S().pending.size();
}

void GameService::Authenticate(std::function<void(bool)> done) {
    auto& s = S();
    const std::string outcome = Platform::Setting(kSignIn, "outcome", std::string("success"));
    const float delay = Platform::Setting(kSignIn, "delay", 0.5f);
    const std::string id = Platform::Setting(kSignIn, "playerId", std::string("local-player"));
    s.authInProgress = true;
    // The sign-in stays in progress until a later one answers or a reset clears it.
    if (outcome == "never") return;  // the sign-in never answers
    bool ok = outcome == "success";
    if (outcome != "success" && outcome != "failure")
        Log::Warning("Platform settings: unknown sign-in outcome '" + outcome +
                     "'; failing sign-in.");
    Platform::After(delay, [ok, id, done = std::move(done)] {
        // The state is updated before the callback, so the callback already sees the result. A
        // failed attempt also ends an earlier successful sign-in.
        auto& st = S();
        st.authInProgress = false;
        st.authenticated = ok;
        st.playerId = ok ? id : "";
        if (done) done(ok);
    });
}

bool GameService::IsAuthenticated() {
    return S().authenticated;
}
bool GameService::InProgress() {
    return S().authInProgress;
}
std::string GameService::PlayerId() {
    return S().playerId;
}
// Clears only the sign-in state; unlike Platform::Reset it keeps the settings, the clock and the
// queue.
void GameService::Reset() {
    S().authenticated = false;
    S().authInProgress = false;
    S().playerId.clear();
}

}  // namespace eng::platform
