#pragma once

#include <utility>
#include <vector>

#include "engine/core/math.hpp"

namespace Tolmek {

// Random points in oriented boxes and angles spread over a sector.
class GeometryUtils {
  public:
    static eng::Vec3 GetRandomPointInBox(eng::Vec3 boxPosition, eng::Quat boxRotation,
                                         eng::Vec3 boxSize);
    // Borders included.
    static bool IsInBox(eng::Vec3 sourcePosition, eng::Vec3 boxPosition, eng::Quat boxRotation,
                        eng::Vec3 boxSize);
    // anglesCount angles over [0, sectorAngle], each placed in the biggest gap so far; ascending
    // except the last one placed, which stands last.
    static std::vector<float> GetSectorRandomAngles(int anglesCount, float sectorAngle,
                                                    float dispersion);
    // Sorts forceAngles ascending; the neighbours with the largest difference (the first of
    // equal gaps; the first and last element when no difference is above 0).
    static std::pair<float, float> GetAnglesWithBiggestGap(std::vector<float>& forceAngles);
    // A draw around the middle of [0, sectorRange]; noisePart 0 is the middle, 1 anywhere.
    static float GetSectorRandomAngle(float sectorRange, float noisePart);

    static constexpr const char* kNoiseOutOfRangeText = "Noise out of range";
    static constexpr const char* kSectorOutOfRangeText = "sectorAngle out of range";
};

namespace Math {
// A line segment; the screen border segments lie in the plane z = 0.
class Segment {
  public:
    Segment() = default;
    Segment(eng::Vec3 startPoint_, eng::Vec3 endPoint_)
        : startPoint(startPoint_), endPoint(endPoint_) {}
    eng::Vec3 startPoint;
    eng::Vec3 endPoint;
};
}  // namespace Math

class VectorUtils {
  public:
    enum class Vector2Plane { XY = 0, XZ = 1 };
    // XZ: (sin a, 0, cos a), 0 degrees is +z and 90 is +x. XY: (sin a, cos a, 0), 0 degrees is +y.
    static eng::Vec3 GetVectorFromAngle(float angle, Vector2Plane vectorPlane);
    // Whether segment p1-p2 crosses p3-p4 (touching end points count); intersection is zero
    // when they do not.
    static bool GetSegmentsIntersection(eng::Vec2 p1, eng::Vec2 p2, eng::Vec2 p3, eng::Vec2 p4,
                                        eng::Vec2& intersection);
    // Where the lines through p1-p2 and p3-p4 meet when coplanar and not parallel (may lie
    // outside the segments).
    static bool GetSegmentsIntersection3D(eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, eng::Vec3 p4,
                                          eng::Vec3& intersection);
};

}  // namespace Tolmek
