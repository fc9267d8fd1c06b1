/*
 * Turns a square grid of height samples into a Bullet heightfield, a triangle list and height
 * queries at a point. BuildShape records the inputs it used, and ShapeChanged compares the live
 * fields with that record. Building, triangles and sampling each go through Valid first, because
 * the later arithmetic divides by the size and the cell count. The triangle list and SampleHeight
 * must keep the same cell diagonal, or they would describe different surfaces.
 */
#include "engine/physics/terrain_collider.hpp"

#include <cmath>
#include <string>

#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/collider_body.hpp"
#include "engine/physics/detail/terrain_shape.hpp"
#include "engine/scene/transform.hpp"

namespace eng {

// Compares the height buffer's address and length, not its samples, so the cost does not grow with
// the grid. builtResolution_ starts at -1, so a new collider counts as changed.
bool TerrainCollider::ShapeChanged() const {
    return resolution != builtResolution_ || size != builtSize_ ||
           heights.data() != builtHeights_ || heights.size() != builtCount_;
}

bool TerrainCollider::Valid(bool report) const {
    auto fail = [&](const std::string& why) {
        if (report) ReportError(why + "; left out of the physics world");
        return false;
    };
    // Tested before the squaring below, where a negative value would convert to a huge size_t. At
    // least 2 also keeps resolution - 1, a divisor elsewhere, above zero.
    if (resolution < 2 || resolution > kMaxResolution)
        return fail("resolution " + std::to_string(resolution) + " is outside 2 .. " +
                    std::to_string(kMaxResolution));
    const size_t n = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
    if (!heights.empty() && heights.size() != n)
        return fail(std::to_string(heights.size()) + " heights given for a resolution of " +
                    std::to_string(resolution) + " (" + std::to_string(n) + " expected)");
    for (float h : heights)
        if (!std::isfinite(h)) return fail("a height is not a finite number");
    // The negated comparisons also reject NaN, which compares false with everything; infinity
    // needs the separate test.
    if (!(size.x > 0.0f) || !(size.z > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.z))
        return fail("size (" + std::to_string(size.x) + ", " + std::to_string(size.y) + ", " +
                    std::to_string(size.z) + ") needs a positive width and length");
    return true;
}

// No bounds check: callers keep x and z within 0 .. resolution - 1. At resolution 3, (1, 2) reads
// heights[7].
float TerrainCollider::LocalHeight(int x, int z) const {
    if (heights.empty()) return 0.0f;
    return heights[static_cast<size_t>(z) * static_cast<size_t>(resolution) +
                   static_cast<size_t>(x)] *
           size.y;
}

bool TerrainCollider::BuildShape(detail::ColliderBody& body, Vec3 scale) {
    CheckNonNegative(size.y, "size.y");
    // Recorded before validation, so rejected inputs count as seen too.
    builtResolution_ = resolution;
    builtSize_ = size;
    builtHeights_ = heights.data();
    builtCount_ = heights.size();
    // The old shape goes first because a Bullet heightfield reads its samples through a pointer,
    // and body.floats is about to be refilled.
    body.shape.reset();
    if (!Valid(true)) return false;
    const Vec3 s = detail::Abs(scale);
    const size_t n = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
    body.floats.assign(n, 0.0f);
    float lo = 0.0f, hi = 0.0f;
    for (size_t i = 0; i < heights.size(); ++i) {
        body.floats[i] = heights[i] * size.y;
        // The first sample seeds both bounds. Starting from 0 would give heights 5 .. 8 a middle
        // of 4 instead of 6.5 and misplace the body.
        lo = i == 0 ? body.floats[i] : std::min(lo, body.floats[i]);
        hi = i == 0 ? body.floats[i] : std::max(hi, body.floats[i]);
    }
    auto shape = std::make_unique<detail::TerrainShape>(resolution, resolution, body.floats.data(),
                                                        lo, hi, 1, false);
    const float cells = static_cast<float>(resolution - 1);
    // Samples lie one unit apart before scaling: resolution 5 over size.x 100 gives 4 cells of 25.
    // The samples already include size.y, so y takes only the object's scale.
    shape->setLocalScaling(btVector3(size.x / cells * s.x, s.y, size.z / cells * s.z));
    body.shape = std::move(shape);
    // Bullet centres a heightfield on its bounds; the terrain's origin is its corner.
    body.offset =
        btTransform(btQuaternion::getIdentity(),
                    detail::ToBt(Scale(Vec3{size.x * 0.5f, (lo + hi) * 0.5f, size.z * 0.5f}, s)));
    return true;
}

void TerrainCollider::AppendLocalTriangles(std::vector<Vec3>& verts,
                                           std::vector<int>& indices) const {
    if (!Valid(false)) return;
    // The lists may already hold other geometry, so the new indices start after it.
    const int base = static_cast<int>(verts.size());
    const float cells = static_cast<float>(resolution - 1);
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x)
            verts.push_back({static_cast<float>(x) / cells * size.x, LocalHeight(x, z),
                             static_cast<float>(z) / cells * size.z});
    auto at = [&](int x, int z) { return base + z * resolution + x; };
    // Both triangles wind so that their normals point to local +y. Resolution 3 gives 4 cells and
    // 24 indices.
    for (int z = 0; z + 1 < resolution; ++z)
        for (int x = 0; x + 1 < resolution; ++x)
            indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z),
                                           at(x, z + 1), at(x + 1, z + 1)});
}

bool TerrainCollider::SampleHeight(Vec3 worldPosition, float& height) const {
    if (!Valid(false) || !transform()) return false;
    const Vec3 local = transform()->InverseTransformPoint(worldPosition);
    const float cells = static_cast<float>(resolution - 1);
    const float gx = local.x / size.x * cells, gz = local.z / size.z * cells;
    // Written as a positive test so that NaN coordinates fail too. The borders count as inside.
    if (!(gx >= 0.0f && gz >= 0.0f && gx <= cells && gz <= cells)) return false;
    // A point on the far border belongs to the last cell: at resolution 5, gx = 4 gives x = 3 and
    // fx = 1, which keeps x + 1 in range.
    const int x = std::min(static_cast<int>(gx), resolution - 2);
    const int z = std::min(static_cast<int>(gz), resolution - 2);
    const float fx = gx - static_cast<float>(x), fz = gz - static_cast<float>(z);
    float h;
    // With 2 at (x, z), 6 at (x + 1, z) and 4 at (x, z + 1), fx 0.25 and fz 0.5 give 2 + 1 + 1 =
    // 4.
    if (fx + fz <= 1.0f)  // triangle (x, z), (x, z + 1), (x + 1, z)
        h = LocalHeight(x, z) + (LocalHeight(x + 1, z) - LocalHeight(x, z)) * fx +
            (LocalHeight(x, z + 1) - LocalHeight(x, z)) * fz;
    else  // triangle (x + 1, z), (x, z + 1), (x + 1, z + 1)
        h = LocalHeight(x + 1, z + 1) +
            (LocalHeight(x, z + 1) - LocalHeight(x + 1, z + 1)) * (1 - fx) +
            (LocalHeight(x + 1, z) - LocalHeight(x + 1, z + 1)) * (1 - fz);
    height = transform()->TransformPoint({local.x, h, local.z}).y;
    return true;
}

}  // namespace eng
