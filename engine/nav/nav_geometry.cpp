/*
 * Collects triangles for building a mesh and measures finished paths. The Append overloads join
 * soups by shifting indices past the vertices already held and keep one area per triangle, which
 * AddBox relies on. Bounds and CountInvalidTriangles tolerate bad indices, so they can run on
 * unchecked input.
 */
#include "engine/nav/nav_geometry.hpp"

#include <cmath>

namespace eng {

// Returns the number of corners written, at most size; a size of zero or less writes nothing.
int NavMeshPath::GetCornersNonAlloc(Vec3* results, int size) const {
    int n = 0;
    for (; n < size && n < static_cast<int>(corners.size()); ++n)
        results[n] = corners[n];
    return n;
}

float NavMeshPath::Length() const {
    float len = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i)
        len += Distance(corners[i - 1], corners[i]);
    return len;
}

void NavGeometry::Clear() {
    vertices.clear();
    indices.clear();
    areas.clear();
}

void NavGeometry::Append(const std::vector<Vec3>& verts, const std::vector<int>& tris, int area) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    // With 8 vertices already held, index 2 of the new triangles becomes 10.
    for (int i : tris)
        indices.push_back(base + i);
    // resize fills only the added entries, so earlier triangles keep their areas.
    areas.resize(indices.size() / 3, static_cast<uint8_t>(area));
}

void NavGeometry::Append(const NavGeometry& other) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int i : other.indices)
        indices.push_back(base + i);
    areas.insert(areas.end(), other.areas.begin(), other.areas.end());
    // Triangles that came without an area become walkable, and surplus areas are cut off.
    areas.resize(indices.size() / 3, static_cast<uint8_t>(nav::kWalkableArea));
}

void NavGeometry::AddBox(Vec3 center, Vec3 size, Quat rotation, int area) {
    const Vec3 h = size * 0.5f;
    std::vector<Vec3> v;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs of x, y and z: corner 6 is (-x, +y, +z). The triangle table
        // depends on this numbering.
        Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        v.push_back(center + rotation * local);
    }
    // Two triangles per face; the top face is wound so that its normal points up.
    static const std::vector<int> kTris = {
        2, 6, 3, 3, 6, 7,  // top (+y)
        0, 1, 4, 1, 5, 4,  // bottom (-y)
        1, 3, 5, 3, 7, 5,  // +x
        0, 4, 2, 2, 4, 6,  // -x
        4, 5, 6, 5, 7, 6,  // +z
        0, 2, 1, 1, 2, 3,  // -z
    };
    Append(v, kTris, area);
}

bool NavGeometry::Bounds(Vec3& min, Vec3& max) const {
    if (indices.empty()) return false;
    const float inf = std::numeric_limits<float>::infinity();
    min = {inf, inf, inf};
    max = {-inf, -inf, -inf};
    const int nv = static_cast<int>(vertices.size());
    for (int i : indices) {
        if (i < 0 || i >= nv) continue;
        const Vec3& p = vertices[static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) {
            min[k] = std::min(min[k], p[k]);
            max[k] = std::max(max[k], p[k]);
        }
    }
    // If no index was usable, min is still +inf and max -inf, so this gives false.
    return min.x <= max.x;
}

int NavGeometry::CountInvalidTriangles() const {
    int bad = 0;
    const int nv = static_cast<int>(vertices.size());
    // A triangle counts once however many faults it has, and non-finite coordinates count as a
    // fault too.
    for (int t = 0; t < TriangleCount(); ++t) {
        bool ok =
            static_cast<size_t>(t) < areas.size() && areas[static_cast<size_t>(t)] < nav::kMaxAreas;
        for (int k = 0; k < 3 && ok; ++k) {
            int i = indices[static_cast<size_t>(t * 3 + k)];
            ok = i >= 0 && i < nv && std::isfinite(vertices[static_cast<size_t>(i)].x) &&
                 std::isfinite(vertices[static_cast<size_t>(i)].y) &&
                 std::isfinite(vertices[static_cast<size_t>(i)].z);
        }
        if (!ok) ++bad;
    }
    return bad;
}

NavAreaVolume NavAreaVolume::Box(Vec3 center, Vec3 size, Quat rotation, int area) {
    NavAreaVolume v;
    const Vec3 h = size * 0.5f;
    Vec3 fwd = rotation * Vec3::Forward();
    fwd.y = 0;
    // A box facing straight up or down has no heading on the plane, so the default forward is
    // used.
    fwd = fwd.SqrLength() > 1e-8f ? fwd.Normalized() : Vec3::Forward();
    const Vec3 right{fwd.z, 0, -fwd.x};
    // The signs walk around the rectangle, which keeps the footprint's corners in order.
    const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i)
        v.footprint.push_back(center + right * (h.x * sx[i]) + fwd * (h.z * sz[i]));
    v.minY = center.y - h.y;
    v.maxY = center.y + h.y;
    v.area = area;
    return v;
}

}  // namespace eng
