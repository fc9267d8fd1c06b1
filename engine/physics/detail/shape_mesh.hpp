#pragma once

// Coarse triangle meshes of the primitive shapes, in the collider's local space (internal).

#include <vector>

#include "engine/core/math.hpp"

namespace eng::detail {

void AppendBoxMesh(Vec3 center, Vec3 size, std::vector<Vec3>& verts, std::vector<int>& indices);
// A capsule along `axis` (0 x, 1 y, 2 z); a sphere when height <= 2 * radius.
void AppendCapsuleMesh(Vec3 center, float radius, float height, int axis, std::vector<Vec3>& verts,
                       std::vector<int>& indices);

}  // namespace eng::detail
