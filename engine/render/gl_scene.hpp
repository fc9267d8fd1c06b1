#pragma once

#include "engine/core/math.hpp"

namespace eng::render {

// Draws the loaded scenes' cameras, renderers, terrain and light with OpenGL 3.3 core.
// Needs a current context; GPU objects are created on first use and freed by Release.
class GlScene {
  public:
    static void Draw(int width, int height);
    // Drops per-object uploads (scene change).
    static void Forget();
    static void Release();
};

}  // namespace eng::render
