/*
 * Turns a camera's transform and lens fields into view and projection matrices, and combines the
 * two to place world points on the screen. The main camera is looked up in the enabled list on
 * each call, so it follows cameras as they are switched on and off. The terrain's height lookup
 * also lives here and blends between the samples of a square grid.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"

namespace eng::render {

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : EnabledList<Camera>::All()) {
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// Mirroring one axis also flips the matrix's handedness and so the winding of triangles on screen;
// GlScene::Draw reads this from the determinant's sign.
Mat4 Camera::ViewMatrix() const {
    const Vec3 eye = transform()->position();
    Mat4 v = Mat4::LookAt(eye, eye + transform()->forward(), transform()->up());
    // The engine's frame is left-handed (x right, y up, z forward): mirror x so that world +x
    // shows on the right of the screen.
    for (auto& col : v.m)
        col[0] = -col[0];
    return v;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return Mat4::Perspective(fieldOfView, aspect > 0 ? aspect : 1, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screen) const {
    const Vec3 local = transform()->InverseTransformPoint(world);
    const Vec4 clip = (ProjectionMatrix(screen.x / std::max(1.0f, screen.y)) * ViewMatrix())
                          .MultiplyPoint4(world);
    // With w at zero there is no finite screen position, so the division is skipped.
    if (clip.w == 0) return {0, 0, local.z};
    // Maps -1..1 to pixels: 0.5 on a screen 800 wide gives 600.
    return {(clip.x / clip.w * 0.5f + 0.5f) * screen.x, (clip.y / clip.w * 0.5f + 0.5f) * screen.y,
            local.z};
}

float Terrain::SampleHeight(float x, float z) const {
    if (resolution < 2 || resolution > kMaxResolution ||
        heights.size() < static_cast<size_t>(resolution) * static_cast<size_t>(resolution))
        return 0;
    // Written as negated comparisons so that a NaN size is rejected too.
    if (!(size.x > 0) || !(size.z > 0) || !std::isfinite(x) || !std::isfinite(z)) return 0;
    const float fx = std::clamp(x / size.x, 0.0f, 1.0f) * (resolution - 1);
    const float fz = std::clamp(z / size.z, 0.0f, 1.0f) * (resolution - 1);
    // Leaves room for the neighbour at x0 + 1. At the far edge of a grid of 5, fx is 4, x0 is 3
    // and tx is 1, which reads the last column.
    const int x0 = std::min(static_cast<int>(fx), resolution - 2);
    const int z0 = std::min(static_cast<int>(fz), resolution - 2);
    const float tx = fx - x0, tz = fz - z0;
    auto h = [&](int ix, int iz) { return heights[static_cast<size_t>(iz * resolution + ix)]; };
    const float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
    const float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
    return (a + (b - a) * tz) * size.y;
}

}  // namespace eng::render
