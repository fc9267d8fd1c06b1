#pragma once

#include <string>
#include <vector>

namespace eng::ui {

// One line of a text with size tags: "<size=N>" starts a run drawn at N canvas units and
// "</size>" returns to the text's own size; a line takes the size of its last run that holds
// characters (the tags are meant to wrap whole lines, as in "Title\n<size=12>detail</size>").
struct RichLine {
    std::string text;
    float size = 0;  // 0: the text's own size
};

// True when `text` holds a size tag.
bool HasSizeTags(const std::string& text);
// The lines of `text`, split at line breaks, without their tags. A tag that is not well formed
// stays as written.
std::vector<RichLine> ParseSizeTags(const std::string& text);

}  // namespace eng::ui
