#pragma once

#include <cstdint>
#include <string_view>

namespace eng {

// Stable 32-bit hash of a name (FNV-1a), used for animator parameters and state names.
constexpr int32_t HashString(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

}  // namespace eng
