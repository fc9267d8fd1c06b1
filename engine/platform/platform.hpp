#pragma once

#include <functional>
#include <string>

#include "engine/scene/field_traits.hpp"

namespace eng::platform {

// Simulated phone services. Their outcomes and delays come from a JSON settings file
// (`--platform FILE`), so a player or a test can make sign-in fail, the cloud be slow or an ad be
// unavailable. Delays count unscaled seconds and elapse as the frame loop runs; callbacks arrive on
// the main thread during FrameBegin.
//
//   {"signIn": {"outcome": "success" | "failure" | "never", "delay": 3.0, "playerId": "p1"},
//    ...service sections added by their modules...}
class Platform {
  public:
    // Loads settings (a missing or bad file is a logged error; defaults stay).
    static bool LoadFile(const std::string& path);
    static void Load(const Json& settings);
    // The raw section for a service (empty object when absent).
    static const Json& Section(const std::string& name);
    static void Reset();

    // Runs `fn` after `seconds` of unscaled time (0: at the next frame).
    static void After(float seconds, std::function<void()> fn);
    // Frame loop: advances pending operations.
    static void Tick(float unscaledDelta);
    static size_t PendingCount();
};

// Game-service sign-in (the phone's game service account).
class GameService {
  public:
    enum class Outcome { Success, Failure, Never };
    static void Authenticate(std::function<void(bool success)> done);
    static bool IsAuthenticated();
    static bool InProgress();
    static std::string PlayerId();
    static void Reset();
};

}  // namespace eng::platform
