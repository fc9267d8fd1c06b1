#pragma once

#include <string_view>

namespace eng {

// The deepest nesting of objects and arrays that any reader of outside JSON accepts. Deeper text
// is refused before parsing, so neither the parser nor the code that walks the tree afterwards
// can recurse without bound.
inline constexpr int kMaxJsonNesting = 64;

// Whether the arrays and objects of `text` nest no deeper than `maxDepth`. Brackets inside
// strings do not count. The text need not be valid JSON: the parser judges that afterwards.
bool JsonNestingWithin(std::string_view text, int maxDepth = kMaxJsonNesting);

}  // namespace eng
