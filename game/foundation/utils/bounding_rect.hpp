#pragma once

#include "engine/core/math.hpp"

namespace Tolmek {

// An axis-aligned box by centre and extents (half sizes).
struct Bounds {
    eng::Vec3 center;
    eng::Vec3 extents;
    eng::Vec3 size() const { return extents * 2.0f; }
    eng::Vec3 min() const { return center - extents; }
    eng::Vec3 max() const { return center + extents; }
};

// A screen-space rectangle in pixels (the third axis is 0). Keeps points and other rectangles
// inside itself.
class BoundingRect {
  public:
    enum class BoundDirection { Center = 0, ClosestPoint = 1 };

    BoundingRect() = default;
    BoundingRect(eng::Vec2 center, eng::Vec2 size)
        : bounds_{{center.x, center.y, 0.0f}, {size.x / 2.0f, size.y / 2.0f, 0.0f}} {}
    explicit BoundingRect(const Bounds& b) : bounds_(b) {}

    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }

    bool IsDefault() const;
    // z is ignored; all borders included.
    bool Contains(eng::Vec3 point) const;
    // The point itself when contained, else moved towards the centre onto the border (own z kept).
    eng::Vec3 BoundPoint(eng::Vec3 unboundedPoint) const;
    // The centre otherBounds must take to lie inside this rectangle.
    eng::Vec3 Bound(const Bounds& otherBounds, BoundDirection boundDirection) const;
    BoundingRect Bound(const BoundingRect& otherBounds, BoundDirection boundDirection) const;

  private:
    // Distance along a ray (z ignored) to where it enters the rectangle; false when it misses.
    bool IntersectRay(eng::Vec3 origin, eng::Vec3 direction, float& distance) const;
    Bounds bounds_{};
};

}  // namespace Tolmek
