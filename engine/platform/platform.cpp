#include "engine/platform/platform.hpp"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/log.hpp"

namespace eng::platform {
namespace {

struct Pending {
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
};

State& S() {
    static State s;
    return s;
}

}  // namespace

bool Platform::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("Platform settings file not found: " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        Json j = Json::parse(ss.str());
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

void Platform::Load(const Json& settings) {
    S().settings = settings.is_object() ? settings : Json::object();
}

const Json& Platform::Section(const std::string& name) {
    static const Json empty = Json::object();
    auto& s = S().settings;
    auto it = s.find(name);
    return it != s.end() && it->is_object() ? *it : empty;
}

void Platform::Reset() {
    S() = State{};
}

void Platform::After(float seconds, std::function<void()> fn) {
    S().pending.push_back({S().clock + std::max(0.0f, seconds), std::move(fn)});
}

void Platform::Tick(float dt) {
    auto& s = S();
    s.clock += dt;
    if (s.pending.empty()) return;
    std::vector<Pending> due, later;
    for (auto& p : s.pending)
        (p.due <= s.clock + 1e-9 ? due : later).push_back(std::move(p));
    s.pending = std::move(later);
    for (auto& p : due)
        p.fn();
}

size_t Platform::PendingCount() {
    return S().pending.size();
}

void GameService::Authenticate(std::function<void(bool)> done) {
    auto& s = S();
    const Json& cfg = Platform::Section("signIn");
    std::string outcome = cfg.value("outcome", std::string("success"));
    float delay =
        cfg.contains("delay") && cfg["delay"].is_number() ? cfg["delay"].get<float>() : 0.5f;
    std::string id = cfg.value("playerId", std::string("local-player"));
    s.authInProgress = true;
    if (outcome == "never") return;  // the sign-in never answers
    bool ok = outcome == "success";
    if (outcome != "success" && outcome != "failure")
        Log::Warning("Platform settings: unknown sign-in outcome '" + outcome +
                     "'; failing sign-in.");
    Platform::After(delay, [ok, id, done = std::move(done)] {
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
void GameService::Reset() {
    S().authenticated = false;
    S().authInProgress = false;
    S().playerId.clear();
}

}  // namespace eng::platform
