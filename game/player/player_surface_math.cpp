#include "game/player/player_surface_math.hpp"

using eng::Quat;
using eng::Vec3;

namespace {
// Compared with squared lengths, so a direction shorter than 0.01 counts as having no heading.
constexpr float kMinSqr = 1e-4f;
}

Vec3 PlayerSurfaceMath::GetYawForward(Vec3 sourceForward, Vec3 fallbackForward) {
    Vec3 flat{sourceForward.x, 0.0f, sourceForward.z};
    if (flat.SqrLength() < kMinSqr) flat = fallbackForward;
    if (flat.SqrLength() < kMinSqr) flat = Vec3::Forward();
    return flat.Normalized();
}

Vec3 PlayerSurfaceMath::GetYawForward(Quat rotation, Vec3 fallbackForward) {
    return GetYawForward(rotation * Vec3::Forward(), fallbackForward);
}

Quat PlayerSurfaceMath::GetYawRotation(Vec3 yawForward) {
    return Quat::LookRotation(GetYawForward(yawForward, Vec3::Forward()), Vec3::Up());
}

Quat PlayerSurfaceMath::AlignRotationUp(Quat rotation, Vec3 nextUp) {
    if (nextUp.SqrLength() < 1e-10f) return rotation;
    nextUp = nextUp.Normalized();
    Vec3 curUp = (rotation * Vec3::Up()).Normalized();
    if (curUp.SqrLength() == 0.0f) curUp = Vec3::Up();
    // Normalising again keeps rounding error from building up when a caller feeds the result back
    // in.
    return (Quat::FromToRotation(curUp, nextUp) * rotation).Normalized();
}

Vec3 PlayerSurfaceMath::LimitTilt(Vec3 normal, float maxTiltDegrees) {
    if (normal.SqrLength() < 1e-10f) return Vec3::Up();
    normal = normal.Normalized();
    if (normal.SqrLength() == 0.0f) return Vec3::Up();
    const float tilt = eng::Angle(Vec3::Up(), normal);
    if (tilt <= maxTiltDegrees) return normal;
    Vec3 axis = eng::Cross(Vec3::Up(), normal);
    if (axis.SqrLength() < 1e-12f) axis = Vec3::Right();  // straight down: tip over any side
    // With a limit of 30, a normal 50 degrees from up becomes up turned 30 degrees about the same
    // axis, so the lean keeps its compass direction.
    return (Quat::AngleAxis(maxTiltDegrees, axis.Normalized()) * Vec3::Up()).Normalized();
}
