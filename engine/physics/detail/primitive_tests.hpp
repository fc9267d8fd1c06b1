#pragma once

// Closed-form ray and sphere tests against boxes, spheres, capsules and terrains, used in place
// of Bullet's general narrowphase for speed (internal).

#include <btBulletCollisionCommon.h>

namespace eng::detail {

enum class PrimitiveResult { NotPrimitive, Miss, Hit };

// A ray from `from` along the unit `dir` for `length`. A ray starting inside misses. On a hit,
// `t` is the distance and `normal` the world normal at the entry point.
PrimitiveResult RayPrimitive(const btCollisionObject& o, const btVector3& from,
                             const btVector3& dir, float length, float& t, btVector3& normal);

// A sphere at `center` with `radius`. On overlap (touching counts), `distance` is the signed
// gap (negative: penetration) and `push` the direction out of the collider.
PrimitiveResult SphereOverlapPrimitive(const btCollisionObject& o, const btVector3& center,
                                       float radius, float& distance, btVector3& push);

// Entry distance of the ray into an axis-aligned box (0 when it starts inside); false when it
// misses within `length`.
bool RayAabb(const btVector3& from, const btVector3& invDir, float length, const btVector3& lo,
             const btVector3& hi, float& entry);

}  // namespace eng::detail
