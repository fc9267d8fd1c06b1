/*
 * Tests points against an axis-aligned box and works out where a point or another box must move to
 * fit it. Points and the Center mode are moved along a ray aimed at this box's centre, with the
 * entry distance found by IntersectRay; ClosestPoint mode clamps each axis by itself instead. The
 * queries change nothing; they return new positions or boxes.
 */
#include "game/foundation/utils/bounding_rect.hpp"

#include <cmath>
#include <limits>

#include "game/foundation/utils/math_utils.hpp"

namespace Tolmek {

using eng::Vec3;

bool BoundingRect::IsDefault() const {
    return MathUtils::VectorsEqual(bounds_.center, Vec3{}) &&
           MathUtils::VectorsEqual(bounds_.size(), Vec3{});
}

bool BoundingRect::Contains(Vec3 point) const {
    Vec3 lo = bounds_.min(), hi = bounds_.max();
    // The point is flattened to z = 0, so the box's own z range has to include 0 for anything to
    // be contained.
    point.z = 0.0f;
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
           point.z >= lo.z && point.z <= hi.z;
}

// Slab test: each axis gives the interval of distances spent between its two borders, and the ray
// hits where the intervals overlap. For x 0..100 and y 0..50, a ray from (-20, 25) along +x enters
// at 20.
bool BoundingRect::IntersectRay(Vec3 origin, Vec3 direction, float& distance) const {
    Vec3 lo = bounds_.min(), hi = bounds_.max();
    float tMin = 0.0f, tMax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 2; ++i) {
        // A ray parallel to this axis would divide by nearly zero; it either stays between the
        // borders all along or never gets there.
        if (std::fabs(direction[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - origin[i]) / direction[i];
        float t2 = (hi[i] - origin[i]) / direction[i];
        // A negative direction meets the high border first, so the two distances swap to keep
        // entry before exit.
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    // tMin starts at 0, so an origin already inside gives distance 0.
    distance = tMin;
    return true;
}

Vec3 BoundingRect::BoundPoint(Vec3 p) const {
    if (Contains(p)) return p;
    Vec3 origin{p.x, p.y, 0.0f};
    // The unit length makes d a distance in pixels. With x 0..100, y 0..50 and the point (150,
    // 25), the direction is (-1, 0), d is 50 and the result is (100, 25).
    Vec3 dir = (Vec3{bounds_.center.x, bounds_.center.y, 0.0f} - origin).Normalized();
    float d = 0.0f;
    if (!IntersectRay(origin, dir, d)) d = 0.0f;
    return {p.x + dir.x * d, p.y + dir.y * d, p.z};
}

Vec3 BoundingRect::Bound(const Bounds& other, BoundDirection boundDirection) const {
    Vec3 size = bounds_.size(), otherSize = other.size();
    if (boundDirection == BoundDirection::ClosestPoint) {
        Vec3 result{0.0f, 0.0f, 0.0f};
        Vec3 lo = bounds_.min(), hi = bounds_.max();
        for (int i = 0; i < 2; ++i) {
            float c = other.center[i];
            float half = other.extents[i];
            // An axis on which the other box is too large is centred; otherwise the box shifts
            // just enough. With x 0..100, a centre of 95 and half size 10 reach 105, so the centre
            // becomes 90.
            if (otherSize[i] > size[i])
                c = bounds_.center[i];
            else if (c + half > hi[i])
                c = hi[i] - half;
            else if (c - half < lo[i])
                c = lo[i] + half;
            result[i] = c;
        }
        return result;
    }
    if (boundDirection != BoundDirection::Center) return bounds_.center;
    if (otherSize.x > size.x || otherSize.y > size.y) return bounds_.center;
    const Vec3 c = other.center, e = other.extents;
    const Vec3 corners[4] = {
        c - e, {c.x + e.x, c.y - e.y, 0.0f}, {c.x - e.x, c.y + e.y, 0.0f}, c + e};
    // The corner farthest from this centre decides how far the other box has to travel.
    const Vec3* farthest = &corners[0];
    for (const Vec3& corner : corners)
        if ((corner - bounds_.center).SqrLength() > (*farthest - bounds_.center).SqrLength())
            farthest = &corner;
    if (Contains(*farthest)) return other.center;
    // The whole box moves parallel to the line between the centres, by the distance its farthest
    // corner needs to reach the border.
    Vec3 dir = (bounds_.center - other.center).Normalized();
    float d = 0.0f;
    if (!IntersectRay(*farthest, dir, d)) d = 0.0f;
    return other.center + dir * d;
}

BoundingRect BoundingRect::Bound(const BoundingRect& otherBounds,
                                 BoundDirection boundDirection) const {
    Bounds b = otherBounds.bounds();
    // Only the centre changes; the other rectangle keeps its size.
    b.center = Bound(b, boundDirection);
    return BoundingRect(b);
}

}  // namespace Tolmek
