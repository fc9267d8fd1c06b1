#pragma once

#include <vector>

#include "engine/ui/widgets.hpp"

namespace eng::ui {

// A corner of a drawn triangle: a screen position and its texture coordinate.
struct MeshVertex {
    float x = 0, y = 0, u = 0, v = 0;
};

// What an image covers on screen: its rectangle in pixels (y grows downwards, y0 the top edge),
// the texture rectangle of its sprite (v0 the top edge) and, for a sliced image, its borders in
// screen pixels and in texture units (left, bottom, right, top).
struct ImageQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    Vec4 border;
    Vec4 borderUv;
};

// The triangles (three vertices each, in drawing order) that draw `image` over `quad`: one quad
// for a simple image, nine for a sliced one, the kept part for a filled one. Texture coordinates
// follow the positions, so a fill reveals the sprite without squeezing it. Borders wider than
// the rectangle shrink in proportion.
void BuildImageMesh(const Image& image, const ImageQuad& quad, std::vector<MeshVertex>& out);

}  // namespace eng::ui
