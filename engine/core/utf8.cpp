/*
 * Converts between UTF-8 bytes and code points. Decode, IsValid and Length share the strict
 * decoder Next, so they agree on sequence boundaries; after a bad sequence it moves one byte on,
 * which lets scanning recover.
 */
#include "engine/core/utf8.hpp"

namespace eng::utf8 {
namespace {
// Returns the code point at s[i] and advances i; -1 on an invalid sequence (i advanced by one).
int32_t Next(std::string_view s, size_t& i) {
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = b(i);
    // The lead byte's high bits give the length; 0 means a stray continuation byte or invalid
    // lead.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return -1;
    }
    if (len == 1) {
        ++i;
        return c;
    }
    // Strips the length bits: 0xC3 0xA9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, such as 0xC0 0x80 for 0, and surrogates.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += len;
    return static_cast<int32_t>(cp);
}
}  // namespace

std::vector<char32_t> Decode(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        int32_t cp = Next(s, i);
        out.push_back(cp < 0 ? U'\uFFFD' : static_cast<char32_t>(cp));
    }
    return out;
}

// Callers must pass a valid code point, as the range is not checked.
std::string Encode(char32_t cp) {
    std::string o;
    if (cp < 0x80) {
        o += static_cast<char>(cp);
    } else if (cp < 0x800) {
        o += static_cast<char>(0xC0 | (cp >> 6));
        o += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        o += static_cast<char>(0xE0 | (cp >> 12));
        o += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        o += static_cast<char>(0xF0 | (cp >> 18));
        o += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        o += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return o;
}

bool IsValid(std::string_view s) {
    for (size_t i = 0; i < s.size();)
        if (Next(s, i) < 0) return false;
    return true;
}

size_t Length(std::string_view s) {
    size_t n = 0;
    // An invalid byte counts as one, matching Decode.
    for (size_t i = 0; i < s.size(); ++n)
        Next(s, i);
    return n;
}

}  // namespace eng::utf8
