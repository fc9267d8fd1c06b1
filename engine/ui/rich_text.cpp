/*
 * Splits text into lines and strips the size tags, keeping one size for each line. ParseSizeTags
 * walks the text once and asks OpenTag at each position whether a tag starts there; the current
 * size carries across line breaks until another tag changes it.
 */
#include "engine/ui/rich_text.hpp"

#include <cstdlib>

namespace eng::ui {

namespace {
constexpr const char* kOpen = "<size=";
constexpr const char* kClose = "</size>";

// The size of a well-formed opening tag at `at`, with its length; 0 when it is not one.
float OpenTag(const std::string& text, size_t at, size_t& length) {
    if (text.compare(at, 6, kOpen) != 0) return 0;
    const size_t end = text.find('>', at + 6);
    if (end == std::string::npos || end == at + 6) return 0;
    const std::string digits = text.substr(at + 6, end - at - 6);
    char* stop = nullptr;
    const float size = std::strtof(digits.c_str(), &stop);
    // The whole value must be a number above zero: "12" passes, while "12px" stops at the 'p' and
    // the tag stays as text.
    if (*stop != '\0' || size <= 0) return 0;
    length = end - at + 1;
    return size;
}
}  // namespace

bool HasSizeTags(const std::string& text) {
    return text.find(kOpen) != std::string::npos || text.find(kClose) != std::string::npos;
}

std::vector<RichLine> ParseSizeTags(const std::string& text) {
    std::vector<RichLine> lines(1);
    float current = 0;
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        if (const float size = OpenTag(text, i, length); size > 0) {
            current = size;
            i += length;
        } else if (text.compare(i, 7, kClose) == 0) {
            // Tags do not nest: closing one returns to 0, not to the size of an outer tag.
            current = 0;
            i += 7;
        } else if (text[i] == '\n') {
            lines.emplace_back();
            ++i;
        } else {
            lines.back().text += text[i++];
            lines.back().size = current;
        }
    }
    return lines;
}

}  // namespace eng::ui
