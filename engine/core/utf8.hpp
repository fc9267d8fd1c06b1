#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::utf8 {

// Decodes UTF-8 into code points; invalid sequences become U+FFFD.
std::vector<char32_t> Decode(std::string_view s);
std::string Encode(char32_t cp);
bool IsValid(std::string_view s);
// Number of code points.
size_t Length(std::string_view s);
// The UTF-8 byte-order mark.
inline constexpr std::string_view kBom = "\xEF\xBB\xBF";
inline std::string_view StripBom(std::string_view s) {
    return s.substr(0, 3) == kBom ? s.substr(3) : s;
}

}  // namespace eng::utf8
