/*
 * Stands in for the device's browser: Open checks an address, then whether a browser is available,
 * and records what it accepts instead of launching anything. Refusals and unavailability are
 * logged and leave the list unchanged.
 */
#include "engine/platform/browser.hpp"

#include <cctype>

#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"

namespace eng::platform {

namespace {

std::vector<std::string>& OpenedList() {
    static std::vector<std::string> opened;
    return opened;
}

bool StartsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the string
    // is not scanned.
    return s.rfind(prefix, 0) == 0;
}

// The address as a log may show it: printable, and cut short.
std::string Printable(const std::string& address) {
    std::string out;
    for (char c : address.substr(0, 120))
        out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return address.size() > 120 ? out + "..." : out;
}

}  // namespace

bool Browser::IsAcceptedAddress(const std::string& address) {
    if (address.size() > kMaxAddressLength) return false;
    size_t hostStart = 0;
    if (StartsWith(address, "https://"))
        hostStart = 8;
    else if (StartsWith(address, "http://"))
        hostStart = 7;
    else
        return false;
    if (address.size() == hostStart || address[hostStart] == '/') return false;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        // Drops control characters, spaces and all non-ASCII bytes, so international addresses
        // must arrive already encoded.
        if (u <= 0x20 || u >= 0x7F) return false;
    }
    return true;
}

Browser::Result Browser::Open(const std::string& address) {
    if (!IsAcceptedAddress(address)) {
        Log::Error("[Browser] Refused to open \"" + Printable(address) +
                   "\": only http and https addresses open.");
        return Result::Refused;
    }
    if (!Platform::Setting(kSection, "available", true)) {
        Log::Warning("[Browser] No browser on this device; not opened: " + address);
        return Result::Unavailable;
    }
    OpenedList().push_back(address);
    Log::Info("[Browser] Opened " + address);
    return Result::Opened;
}

// Refers to the live list: later opens add to it and Reset empties it.
const std::vector<std::string>& Browser::Opened() {
    return OpenedList();
}

void Browser::Reset() {
    OpenedList().clear();
}

}  // namespace eng::platform
