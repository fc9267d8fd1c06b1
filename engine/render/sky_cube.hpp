#pragma once

#include <array>
#include <string>

#include "engine/render/png_image.hpp"

namespace eng::render {

// The faces of a cube sky in the order right, left, up, down, front, back (the axes +x, -x, +y,
// -y, +z, -z), as content paths.
using SkyFacePaths = std::array<std::string, 6>;

struct SkyFaces {
    int size = 0;
    std::array<RgbaImage, 6> images;
};

// The decoded pictures of cube skies, read from the content folder with the PNG decoder on first
// use and kept. Every face must be a square picture of the first face's size. A sky with a face
// that cannot be used (outside the content folder, missing, refused by the decoder, or of another
// size) gives no faces, and that is logged once, as one error naming the file; the sky is then
// drawn as its gradient. Needs no window.
class SkyCubes {
  public:
    static const SkyFaces* Get(const SkyFacePaths& paths);
    static void Clear();
};

}  // namespace eng::render
