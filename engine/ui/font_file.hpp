#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace eng::ui {

// Judges a font file before the font atlas takes it. The atlas's font parser trusts the file's
// table directory, its glyph index and its character maps; a file that is empty, cut short or not
// a font at all makes it assert or read past the end. Check accepts a TrueType font whose tables
// all lie inside the file and whose header, metrics, glyph index and character maps are whole;
// otherwise it says why not.
class FontFile {
  public:
    static bool Check(std::span<const uint8_t> bytes, std::string& why);
};

}  // namespace eng::ui
