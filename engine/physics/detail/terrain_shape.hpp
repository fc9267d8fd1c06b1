#pragma once

// The heightfield shape of a terrain collider and closed-form ray and sphere tests against it,
// run over only the grid cells a query's bounds touch (internal).

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/physics/detail/primitive_tests.hpp"

namespace eng::detail {

// Bullet's heightfield (float samples, y up, each cell split from (x, z + 1) to (x + 1, z)),
// with its grid size readable.
class TerrainShape : public btHeightfieldTerrainShape {
  public:
    using btHeightfieldTerrainShape::btHeightfieldTerrainShape;
    int columns() const { return m_heightStickWidth; }
    int rows() const { return m_heightStickLength; }
};

// The tests below answer for terrain shapes only (NotPrimitive for anything else, and for queries
// whose bounds cover too many cells to be worth it); they match the answers of Bullet's own
// triangle tests. Points and normals are in world space.

// A ray from `from` along the unit `dir` for `length`, hitting either side of the surface; the
// normal faces the ray's origin.
PrimitiveResult RayTerrain(const btCollisionObject& o, const btVector3& from, const btVector3& dir,
                           float length, float& t, btVector3& normal);

// A sphere of `radius` swept from `from` along the unit `dir` for `length`. On a hit, `t` is the
// distance travelled to first contact, `point` the contact on the surface and `normal` the
// surface's normal there, pointing at the sphere.
PrimitiveResult SphereSweepTerrain(const btCollisionObject& o, const btVector3& from,
                                   const btVector3& dir, float length, float radius, float& t,
                                   btVector3& normal, btVector3& point);

// The same for a capsule: the sphere swept along the unit `axis` from -halfHeight to
// +halfHeight about `from`.
PrimitiveResult CapsuleSweepTerrain(const btCollisionObject& o, const btVector3& from,
                                    const btVector3& axis, float halfHeight, const btVector3& dir,
                                    float length, float radius, float& t, btVector3& normal,
                                    btVector3& point);

// A sphere at `center`: on overlap (touching counts), the signed gap to the nearest triangle
// (negative: penetration) and the direction pushing the sphere out.
PrimitiveResult SphereOverlapTerrain(const btCollisionObject& o, const btVector3& center,
                                     float radius, float& distance, btVector3& push);

}  // namespace eng::detail
