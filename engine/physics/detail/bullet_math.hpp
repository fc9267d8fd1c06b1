/*
 * Inline helpers that carry vectors, rotations and poses between the engine's types and Bullet's,
 * plus a few component-wise checks.
 */
#pragma once

// Conversions between engine maths and Bullet's (internal to the physics module).

#include <btBulletCollisionCommon.h>

#include "engine/core/math.hpp"

namespace eng::detail {

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

inline Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
// Compares signed values, so (-5, 1, 2) gives 2; take Abs first when the largest magnitude is
// wanted.
inline float MaxComponent(Vec3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}
inline bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace eng::detail
