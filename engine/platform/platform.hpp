#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "engine/scene/field_traits.hpp"

namespace eng::platform {

// Simulated phone services. Their outcomes and delays come from a JSON settings file
// (`--platform FILE`), so a player or a test can make sign-in fail, the cloud be slow or an ad be
// unavailable. Delays count unscaled seconds and elapse as the frame loop runs; callbacks arrive on
// the main thread during FrameBegin.
//
//   {"signIn": {"outcome": "success" | "failure" | "never", "delay": 3.0, "playerId": "p1"},
//    ...service sections added by their modules...}
// A setting of the wrong type is a logged error (once per setting) and keeps its default.
class Platform {
  public:
    // Loads settings (a missing, unreadable or too deeply nested file is a logged error;
    // defaults stay).
    static bool LoadFile(const std::string& path);
    static void Load(const Json& settings);
    // The raw section for a service (empty object when absent).
    static const Json& Section(const std::string& name);
    // One setting of a section: `fallback` when it is absent or not of T's JSON type (bool,
    // string, whole number for integers, any number for floating point).
    template <class T>
    static T Setting(const std::string& section, const char* name, T fallback);
    static void Reset();

    // Runs `fn` after `seconds` of unscaled time (0: at the next frame).
    static void After(float seconds, std::function<void()> fn);
    // Frame loop: advances pending operations.
    static void Tick(float unscaledDelta);
    static size_t PendingCount();

  private:
    static void ReportWrongType(const std::string& section, const char* name, const char* expected,
                                const Json& value);
};

template <class T>
T Platform::Setting(const std::string& section, const char* name, T fallback) {
    const Json& s = Section(section);
    auto it = s.find(name);
    if (it == s.end()) return fallback;
    bool typed = false;
    const char* expected = "a number";
    if constexpr (std::is_same_v<T, bool>) {
        typed = it->is_boolean();
        expected = "true or false";
    } else if constexpr (std::is_same_v<T, std::string>) {
        typed = it->is_string();
        expected = "a string";
    } else if constexpr (std::is_integral_v<T>) {
        typed = it->is_number_integer();
        expected = "a whole number";
    } else {
        static_assert(std::is_floating_point_v<T>);
        typed = it->is_number();
    }
    if (typed) return it->template get<T>();
    ReportWrongType(section, name, expected, *it);
    return fallback;
}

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
