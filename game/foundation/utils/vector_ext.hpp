#pragma once

#include "engine/core/math.hpp"

// Rounding and approximate comparison of floats.
class FloatExt {
  public:
    // value rounded to `digits` decimals, halves to the even neighbour.
    static float Cutoff(float value, int digits);
    static bool NearlyEqual(float value, float otherValue);
};

class Vector2Ext {
  public:
    // Counter-clockwise by angle degrees.
    static eng::Vec2 Rotate(eng::Vec2 source, float angle);
};

class Vector3Ext {
  public:
    static bool IsShorter(eng::Vec3 vector, float value) {
        return vector.SqrLength() < value * value;
    }
    static bool IsLonger(eng::Vec3 vector, float value) {
        return vector.SqrLength() > value * value;
    }
    static bool IsShorter(eng::Vec3 vector, eng::Vec3 other) {
        return vector.SqrLength() < other.SqrLength();
    }
    static bool IsLonger(eng::Vec3 vector, eng::Vec3 other) {
        return vector.SqrLength() > other.SqrLength();
    }
    // Turned by angle degrees about axis through the origin (axis of unit length, not normalised).
    static eng::Vec3 Rotate(eng::Vec3 vector, float angle, eng::Vec3 axis);
    // The nearest point of the segment to sourcePosition (a degenerate segment gives its start).
    static eng::Vec3 ProjectOnLineSegment(eng::Vec3 sourcePosition, eng::Vec3 lineSegmentPoint1,
                                          eng::Vec3 lineSegmentPoint2);
};
