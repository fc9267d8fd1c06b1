#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng::render {

// Straight-alpha RGBA pixels, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Decodes PNG files into RGBA. Every size is checked before anything is allocated for the
// picture: the file is at most kMaxFileBytes, each side at most kMaxSide pixels, and the header's
// size must be one the file's compressed bytes could hold. A refused or broken file leaves `out`
// empty and says why.
class PngImage {
  public:
    static constexpr int kMaxSide = 4096;
    static constexpr uintmax_t kMaxFileBytes = 16u << 20;

    static bool Decode(const uint8_t* data, size_t size, RgbaImage& out, std::string& why);
    static bool ReadFile(const std::string& path, RgbaImage& out, std::string& why);
};

}  // namespace eng::render
