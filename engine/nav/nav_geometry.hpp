#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/nav/nav_types.hpp"

namespace eng {

// A triangle soup in world space to build a navigation mesh from. Each triangle carries an area
// index (0 Walkable, 1 Not Walkable, ...). Triangle winding does not matter: a triangle is
// walkable when it is no steeper than the agent's slope, whichever way it faces.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;    // three per triangle
    std::vector<uint8_t> areas;  // one per triangle

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    bool Empty() const { return indices.empty(); }
    void Clear();
    // Appends triangles (indices relative to `verts`), all with `area`.
    void Append(const std::vector<Vec3>& verts, const std::vector<int>& tris, int area);
    void Append(const NavGeometry& other);
    // A closed box with the given centre, size and rotation.
    void AddBox(Vec3 center, Vec3 size, Quat rotation = Quat::Identity(),
                int area = nav::kWalkableArea);
    // A flat grid of quads centred on `center` (size x by z, `cells` quads a side); `height`
    // gives the y of each vertex from its x and z when set.
    template <class HeightFn>
    void AddGrid(Vec3 center, Vec2 size, int cells, HeightFn height, int area = nav::kWalkableArea);
    void AddGrid(Vec3 center, Vec2 size, int cells = 1, int area = nav::kWalkableArea) {
        AddGrid(
            center, size, cells, [&](float, float) { return center.y; }, area);
    }
    // Axis-aligned bounds of every vertex used by a triangle; false when empty.
    bool Bounds(Vec3& min, Vec3& max) const;
    // Triangles that refer to a missing vertex or carry an area outside 0..kMaxAreas-1.
    int CountInvalidTriangles() const;
};

// A volume that changes the area of the mesh inside it: a convex footprint on the xz plane
// (corners in order) between two heights.
struct NavAreaVolume {
    std::vector<Vec3> footprint;
    float minY = 0.0f;
    float maxY = 0.0f;
    int area = nav::kNotWalkableArea;
    // An oriented box (only the rotation about y is kept).
    static NavAreaVolume Box(Vec3 center, Vec3 size, Quat rotation, int area);
};

// An authored connection between two points of the mesh that paths may use.
struct NavLinkDesc {
    Vec3 start;
    Vec3 end;
    bool bidirectional = true;
    int area = nav::kWalkableArea;
    float width = 0.0f;  // 0: the agent radius decides how far the ends may be from the mesh
    int userId = 0;
};

template <class HeightFn>
void NavGeometry::AddGrid(Vec3 center, Vec2 size, int cells, HeightFn height, int area) {
    if (cells < 1) cells = 1;
    const int base = static_cast<int>(vertices.size());
    const float x0 = center.x - size.x * 0.5f, z0 = center.z - size.y * 0.5f;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            float x = x0 + size.x * static_cast<float>(i) / static_cast<float>(cells);
            float z = z0 + size.y * static_cast<float>(j) / static_cast<float>(cells);
            vertices.push_back({x, height(x, z), z});
        }
    const int row = cells + 1;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            int a = base + j * row + i, b = a + 1, c = a + row, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
            areas.insert(areas.end(), {static_cast<uint8_t>(area), static_cast<uint8_t>(area)});
        }
}

}  // namespace eng
