#pragma once

#include <cstdint>

namespace eng::render {

// The OpenGL textures of the interface's picture pages, one per page index, linearly filtered
// and clamped at the edges. A page is uploaded again when its revision changes. Without a window
// there are no textures and every page is 0.
class UiTextures {
  public:
    static unsigned Page(int index, int revision, int size, const uint8_t* rgba);
    static void ReleaseAll();
};

}  // namespace eng::render
