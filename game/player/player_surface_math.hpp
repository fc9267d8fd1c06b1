#pragma once

#include "engine/core/math.hpp"

// The rotation functions of the player's locomotion. Degenerate inputs never give an invalid
// rotation: zero vectors fall back to the given fallback, world forward or world up.
class PlayerSurfaceMath {
  public:
    PlayerSurfaceMath() = delete;

    // The horizontal part of `sourceForward`, normalised; `fallbackForward` (unflattened) when
    // that part is too short, world forward when the fallback is too.
    static eng::Vec3 GetYawForward(eng::Vec3 sourceForward, eng::Vec3 fallbackForward);
    static eng::Vec3 GetYawForward(eng::Quat rotation, eng::Vec3 fallbackForward);
    // A turn about world up facing `yawForward`'s horizontal direction.
    static eng::Quat GetYawRotation(eng::Vec3 yawForward);
    // `rotation` turned on the world side by the shortest rotation from its up to `nextUp`;
    // unchanged for a zero `nextUp`.
    static eng::Quat AlignRotationUp(eng::Quat rotation, eng::Vec3 nextUp);
    // `normal` normalised and tilted towards world up until it is at most `maxTiltDegrees` away;
    // world up for a zero normal.
    static eng::Vec3 LimitTilt(eng::Vec3 normal, float maxTiltDegrees);
};
