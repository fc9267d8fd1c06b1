/*
 * Implements rounding, rotation in degrees and projection onto a segment as stateless functions.
 */
#include "game/foundation/utils/vector_ext.hpp"

#include <cmath>

#include "game/foundation/utils/math_utils.hpp"

using eng::Vec2;
using eng::Vec3;

float FloatExt::Cutoff(float value, int digits) {
    double scale = std::pow(10.0, digits);
    // The work is done in double to limit error before the result is narrowed. With the default
    // rounding mode 1.25 at one digit becomes 12.5, then 12, then 1.2.
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * scale) / scale);
}

bool FloatExt::NearlyEqual(float value, float otherValue) {
    return Tolmek::MathUtils::Approximately(value, otherValue);
}

Vec2 Vector2Ext::Rotate(Vec2 source, float angle) {
    float a = angle * eng::mathf::kDeg2Rad;
    float c = std::cos(a), s = std::sin(a);
    return {source.x * c - source.y * s, source.x * s + source.y * c};
}

Vec3 Vector3Ext::Rotate(Vec3 v, float angle, Vec3 axis) {
    // Axis-angle rotation matrix; a local matrix keeps calls re-entrant.
    float a = angle * eng::mathf::kDeg2Rad;
    float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    const float m[3][3] = {
        {t * x * x + c, t * x * y - s * z, t * x * z + s * y},
        {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
        {t * x * z - s * y, t * y * z + s * x, t * z * z + c},
    };
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Vec3 Vector3Ext::ProjectOnLineSegment(Vec3 s, Vec3 a, Vec3 b) {
    Vec3 d = b - a;
    float dd = d.SqrLength();
    // Guards the division below; the limit applies to the squared length.
    if (dd < eng::mathf::kEpsilon) return a;
    // The foot of the perpendicular as a parameter along the segment: inside [0, 1] it is the
    // result; outside, the nearer end point is.
    float t = eng::Dot(s - a, d) / dd;
    // For a segment from (0,0,0) to (10,0,0), the point (4,3,0) gives t = 0.4 and the result
    // (4,0,0), while (12,3,0) gives 1.2 and falls through to the end point b.
    if (t >= 0.0f && t <= 1.0f) return a + d * t;
    return (a - s).SqrLength() < (b - s).SqrLength() ? a : b;
}
