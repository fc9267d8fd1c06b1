#pragma once

#include <string>
#include <vector>

namespace eng::platform {

// The device's browser or store, section "browser": {"available": true}. Only an absolute http
// or https address of printable characters, without spaces, is handed over; anything else is
// refused with a logged error, so an authored or downloaded text never reaches the system as
// a command or a local file. The addresses handed over are kept for the state dump.
class Browser {
  public:
    static constexpr const char* kSection = "browser";
    static constexpr size_t kMaxAddressLength = 2048;
    enum class Result { Opened, Refused, Unavailable };

    static Result Open(const std::string& address);
    static bool IsAcceptedAddress(const std::string& address);
    static const std::vector<std::string>& Opened();
    static void Reset();
};

}  // namespace eng::platform
