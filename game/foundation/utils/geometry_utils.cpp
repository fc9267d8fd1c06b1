/*
 * Samples and tests oriented boxes, spreads random angles over a sector and intersects lines. Box
 * sizes are full extents centred on the box position. For a sector, GetSectorRandomAngles
 * repeatedly takes the widest gap from GetAnglesWithBiggestGap and lets GetSectorRandomAngle
 * choose a place in it. The random draws come from the one global generator.
 */
#include "game/foundation/utils/geometry_utils.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "game/foundation/utils/math_utils.hpp"

namespace Tolmek {

using eng::Vec2;
using eng::Vec3;

Vec3 GeometryUtils::GetRandomPointInBox(Vec3 boxPosition, eng::Quat boxRotation, Vec3 boxSize) {
    auto& rnd = eng::Random::Global();
    float x = rnd.Range(-boxSize.x / 2.0f, boxSize.x / 2.0f);
    float y = rnd.Range(-boxSize.y / 2.0f, boxSize.y / 2.0f);
    float z = rnd.Range(-boxSize.z / 2.0f, boxSize.z / 2.0f);
    return boxPosition + boxRotation * Vec3{x, y, z};
}

bool GeometryUtils::IsInBox(Vec3 sourcePosition, Vec3 boxPosition, eng::Quat boxRotation,
                            Vec3 boxSize) {
    // Undoing the rotation turns the test into one comparison per axis. A negative size counts by
    // its magnitude.
    Vec3 local = boxRotation.Inverse() * (sourcePosition - boxPosition);
    for (int i = 0; i < 3; ++i)
        if (std::fabs(local[i]) > std::fabs(boxSize[i]) / 2.0f) return false;
    return true;
}

std::pair<float, float> GeometryUtils::GetAnglesWithBiggestGap(std::vector<float>& forceAngles) {
    std::sort(forceAngles.begin(), forceAngles.end());
    if (forceAngles.empty()) return {0.0f, 0.0f};
    std::pair<float, float> best{forceAngles.front(), forceAngles.back()};
    float biggest = 0.0f;
    for (size_t i = 0; i + 1 < forceAngles.size(); ++i) {
        float gap = forceAngles[i + 1] - forceAngles[i];
        if (gap > biggest) {
            biggest = gap;
            best = {forceAngles[i], forceAngles[i + 1]};
        }
    }
    return best;
}

std::vector<float> GeometryUtils::GetSectorRandomAngles(int anglesCount, float sectorAngle,
                                                        float dispersion) {
    // The sector's two ends act as markers, so the first gap is the whole sector. For 3 angles
    // over 90 with dispersion 0, the loop adds 45, then 22.5, then 67.5.
    std::vector<float> angles{0.0f, sectorAngle};
    for (int i = 0; i < anglesCount; ++i) {
        // This call also sorts the angle appended by the previous pass into place.
        auto [lower, upper] = GetAnglesWithBiggestGap(angles);
        angles.push_back(lower + GetSectorRandomAngle(upper - lower, dispersion));
    }
    auto eraseFirst = [&](float v) {
        // Removes a single match, so a drawn angle equal to an end stays and the count remains
        // anglesCount.
        auto it = std::find(angles.begin(), angles.end(), v);
        if (it != angles.end()) angles.erase(it);
    };
    eraseFirst(0.0f);
    eraseFirst(sectorAngle);
    return angles;
}

float GeometryUtils::GetSectorRandomAngle(float sectorRange, float noisePart) {
    if (noisePart < 0.0f || noisePart > 1.0f) {
        eng::Log::Info(kNoiseOutOfRangeText);
        noisePart = eng::mathf::Clamp01(noisePart);
    }
    if (sectorRange <= 0.0f) {
        eng::Log::Info(kSectorOutOfRangeText);
        // The draw continues with a half turn, so the result then centres on 90.
        sectorRange = 180.0f;
    }
    float half = sectorRange / 2.0f;
    if (noisePart == 0.0f) return half;
    // A range of 40 with noise 0.5 draws between 10 and 30.
    return eng::Random::Global().Range(half - noisePart * half, half + noisePart * half);
}

Vec3 VectorUtils::GetVectorFromAngle(float angle, Vector2Plane vectorPlane) {
    float a = angle * eng::mathf::kDeg2Rad;
    if (vectorPlane == Vector2Plane::XY) return {std::sin(a), std::cos(a), 0.0f};
    return {std::sin(a), 0.0f, std::cos(a)};
}

namespace {
// The z part of the 3D cross product; zero for parallel vectors.
float Cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
}  // namespace

bool VectorUtils::GetSegmentsIntersection(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2& intersection) {
    intersection = Vec2{};
    // Solves p1 + r * t = p3 + q * u. Crossing both sides with q removes u and gives t; crossing
    // with r removes t and gives u.
    Vec2 r = p2 - p1, q = p4 - p3, w = p3 - p1;
    float d = Cross2(r, q);
    // Parallel segments end here, overlapping ones on the same line included.
    if (MathUtils::ApproximatelyZero(d)) return false;
    float t = Cross2(w, q) / d;
    if (t < 0.0f || t > 1.0f) return false;
    float u = Cross2(w, r) / d;
    if (u < 0.0f || u > 1.0f) return false;
    intersection = p1 + r * t;
    return true;
}

bool VectorUtils::GetSegmentsIntersection3D(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4,
                                            Vec3& intersection) {
    Vec3 r = p2 - p1, q = p4 - p3, w = p3 - p1;
    Vec3 n = eng::Cross(r, q);
    float nn = n.SqrLength();
    // The first test holds when both lines share a plane, the second when they are not parallel
    // and neither segment has zero length.
    if (std::fabs(eng::Dot(w, n)) < 1e-4f && nn > 1e-4f) {
        // t is not limited to 0 to 1, which is why the point may lie beyond the segments.
        float t = eng::Dot(eng::Cross(w, q), n) / nn;
        intersection = p1 + r * t;
        return true;
    }
    intersection = Vec3{};
    return false;
}

}  // namespace Tolmek
