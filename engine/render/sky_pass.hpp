#pragma once

#include "engine/core/math.hpp"

namespace eng::render {

struct SkyMaterial;
class ColorAdjustments;

// Draws a sky material into every pixel that the scene's geometry left at the far plane, with the
// camera's colour adjustment. Drawn after the opaque geometry and before the transparent, so it
// costs only the uncovered pixels. Needs a current context; its GPU objects are made on first use
// and freed by Release.
class SkyPass {
  public:
    static void Draw(const SkyMaterial& sky, const Mat4& viewProj, Vec3 eye,
                     const ColorAdjustments* ca);
    static void Release();
};

}  // namespace eng::render
