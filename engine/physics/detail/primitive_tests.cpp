/*
 * Answers ray and sphere-overlap questions with direct formulas for spheres, boxes and capsules,
 * and passes terrain on to its own routines. The two dispatching functions choose by Bullet shape
 * type and return NotPrimitive for the rest, which tells the caller that no answer was computed.
 * Directions must have unit length, so that t is a distance. Rays starting inside a sphere, box or
 * capsule miss it. Outputs are meaningful only on a Hit, as some are written before a miss is
 * decided.
 */
#include "engine/physics/detail/primitive_tests.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/detail/terrain_shape.hpp"

namespace eng::detail {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// First entry of a ray into a sphere; the origin is known to be outside.
bool RaySphere(const btVector3& from, const btVector3& dir, const btVector3& c, float r, float& t) {
    const btVector3 m = from - c;
    // Negative when the ray heads towards the centre. The quadratic below takes its leading
    // coefficient as 1, which holds only for a unit direction. From (-5, 0, 0) along +x to a
    // sphere of radius 2 at the origin: b = -5, cc = 21, disc = 4, t = 5 - 2 = 3.
    const float b = m.dot(dir);
    const float cc = m.length2() - r * r;
    if (b > 0 && cc > 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    // Rounding can put the entry just below zero when the origin lies on the surface, hence the
    // clamp.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

PrimitiveResult RayBox(const btBoxShape& box, const btTransform& tr, const btVector3& from,
                       const btVector3& dir, float length, float& t, btVector3& normal) {
    const btVector3 h = box.getHalfExtentsWithMargin();
    const btVector3 lo = tr.invXform(from);
    // A rotation's transpose is its inverse, so this brings the direction into the box's frame,
    // where the faces line up with the axes. Lengths are unchanged, so t needs no conversion back.
    const btVector3 ld = tr.getBasis().transpose() * dir;
    float tmin = 0, tmax = length;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a pair of faces either lies outside them for good or is not limited by
        // them; skipping the axis also avoids dividing by zero.
        if (std::fabs(ld[i]) < 1e-12f) {
            if (std::fabs(lo[i]) > h[i]) return PrimitiveResult::Miss;
            continue;
        }
        const float inv = 1.0f / ld[i];
        float t1 = (-h[i] - lo[i]) * inv, t2 = (h[i] - lo[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        // The latest entry over the three axes is the real one, and its axis gives the face. For
        // half extents of 1, a ray from (-3, 0, 0) along +x enters at 2 and leaves at 4, so the
        // normal is -x. An origin exactly on a face gives 0, which is not above tmin, and so ends
        // as a miss.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = ld[i] > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return PrimitiveResult::Miss;
    }
    if (axis < 0) return PrimitiveResult::Miss;  // starts inside
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    t = tmin;
    normal = tr.getBasis() * n;
    return PrimitiveResult::Hit;
}

// Closest point to `p` on the segment a-b.
btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const float len2 = ab.length2();
    // Two equal end points would divide by zero; the answer is then `a`, which makes a capsule of
    // no height act as a sphere.
    const float s = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * s;
}

// Treats the capsule as an open cylinder plus a sphere at each end, and keeps the nearest entry
// into any of the three.
PrimitiveResult RayCapsule(const btCapsuleShape& cap, const btTransform& tr, const btVector3& from,
                           const btVector3& dir, float length, float& t, btVector3& normal) {
    const int a = cap.getUpAxis();
    const float hh = cap.getHalfHeight(), r = cap.getRadius();
    const btVector3 lo = tr.invXform(from);
    const btVector3 ld = tr.getBasis().transpose() * dir;
    btVector3 top(0, 0, 0), bottom(0, 0, 0);
    top[a] = hh;
    bottom[a] = -hh;
    if ((lo - ClosestOnSegment(lo, bottom, top)).length2() < r * r) return PrimitiveResult::Miss;
    float best = kInf;
    const int i = (a + 1) % 3, j = (a + 2) % 3;
    const float A = ld[i] * ld[i] + ld[j] * ld[j];
    // A ray along the capsule's axis cannot cross the cylinder wall, so only the end spheres are
    // left to test.
    if (A > 1e-12f) {
        const float B = lo[i] * ld[i] + lo[j] * ld[j];
        const float C = lo[i] * lo[i] + lo[j] * lo[j] - r * r;
        const float disc = B * B - A * C;
        if (disc >= 0) {
            // The entering root of A*t*t + 2*B*t + C = 0, measured across the axis. With radius
            // 0.5 and a ray from 3 away aimed straight at the axis: A = 1, B = -3, C = 8.75, disc
            // = 0.25, tc = 2.5.
            const float tc = (-B - std::sqrt(disc)) / A;
            // A wall crossing beyond the straight part is dropped, as the end spheres form the
            // surface there.
            if (tc >= 0 && std::fabs(lo[a] + tc * ld[a]) <= hh) best = tc;
        }
    }
    float ts;
    if (RaySphere(lo, ld, top, r, ts)) best = std::min(best, ts);
    if (RaySphere(lo, ld, bottom, r, ts)) best = std::min(best, ts);
    if (!(best <= length)) return PrimitiveResult::Miss;
    const btVector3 p = lo + ld * best;
    // Measuring from the nearest axis point gives the right normal for both the wall and the
    // rounded ends.
    btVector3 n = p - ClosestOnSegment(p, bottom, top);
    n = n.fuzzyZero() ? -ld : n.normalized();
    t = best;
    normal = tr.getBasis() * n;
    return PrimitiveResult::Hit;
}

}  // namespace

bool RayAabb(const btVector3& from, const btVector3& invDir, float length, const btVector3& lo,
             const btVector3& hi, float& entry) {
    float tmin = 0, tmax = length;
    for (int i = 0; i < 3; ++i) {
        // Zero direction components are expected to arrive as infinite inverses. Between the
        // borders they yield minus and plus infinity, which limit nothing; exactly on a border,
        // zero times infinity gives the NaN handled below.
        float t1 = (lo[i] - from[i]) * invDir[i], t2 = (hi[i] - from[i]) * invDir[i];
        if (std::isnan(t1) || std::isnan(t2)) {  // parallel and on a slab border
            if (from[i] < lo[i] || from[i] > hi[i]) return false;
            continue;
        }
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // Stays 0 when the ray starts inside, which counts as a hit here, unlike in RayBox.
    entry = tmin;
    return true;
}

PrimitiveResult RayPrimitive(const btCollisionObject& o, const btVector3& from,
                             const btVector3& dir, float length, float& t, btVector3& normal) {
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& tr = o.getWorldTransform();
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btVector3 c = tr.getOrigin();
            const float r = static_cast<const btSphereShape*>(shape)->getRadius();
            // Establishes what RaySphere relies on: an origin outside the sphere.
            if ((from - c).length2() < r * r) return PrimitiveResult::Miss;
            if (!RaySphere(from, dir, c, r, t) || t > length) return PrimitiveResult::Miss;
            normal = (from + dir * t - c);
            normal = normal.fuzzyZero() ? -dir : normal.normalized();
            return PrimitiveResult::Hit;
        }
        case BOX_SHAPE_PROXYTYPE:
            return RayBox(*static_cast<const btBoxShape*>(shape), tr, from, dir, length, t, normal);
        case CAPSULE_SHAPE_PROXYTYPE:
            return RayCapsule(*static_cast<const btCapsuleShape*>(shape), tr, from, dir, length, t,
                              normal);
        case TERRAIN_SHAPE_PROXYTYPE:
            return RayTerrain(o, from, dir, length, t, normal);
        default:
            return PrimitiveResult::NotPrimitive;
    }
}

// Reduces each shape to a core (a point, a segment or a solid box) with a radius around it, then
// compares the distance to the core's nearest point with both radii. On a hit, distance is zero or
// negative, and `push` points from the collider towards the sphere, the way to move it out.
PrimitiveResult SphereOverlapPrimitive(const btCollisionObject& o, const btVector3& center,
                                       float radius, float& distance, btVector3& push) {
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& tr = o.getWorldTransform();
    btVector3 closest;  // nearest point of the collider's core to the centre (world)
    float coreRadius = 0;
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            closest = tr.getOrigin();
            coreRadius = static_cast<const btSphereShape*>(shape)->getRadius();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* cap = static_cast<const btCapsuleShape*>(shape);
            btVector3 top(0, 0, 0), bottom(0, 0, 0);
            top[cap->getUpAxis()] = cap->getHalfHeight();
            bottom[cap->getUpAxis()] = -cap->getHalfHeight();
            closest = tr * ClosestOnSegment(tr.invXform(center), bottom, top);
            coreRadius = cap->getRadius();
            break;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            const btVector3 lc = tr.invXform(center);
            const btVector3 q(std::clamp(lc.x(), -h.x(), h.x()), std::clamp(lc.y(), -h.y(), h.y()),
                              std::clamp(lc.z(), -h.z(), h.z()));
            // Clamping leaves an inside point exactly as it was, so plain equality is enough. Such
            // a centre has no direction to a nearest point, so the shallowest face decides: half
            // extents 1, centre (0.7, 0, 0) and radius 0.5 give depth 0.3, distance -0.8 and a
            // push along +x. On a tie the earlier axis wins.
            if (q == lc) {  // centre inside: push out through the nearest face
                int axis = 0;
                float depth = h[0] - std::fabs(lc[0]);
                for (int i = 1; i < 3; ++i)
                    if (h[i] - std::fabs(lc[i]) < depth) {
                        depth = h[i] - std::fabs(lc[i]);
                        axis = i;
                    }
                btVector3 n(0, 0, 0);
                n[axis] = lc[axis] >= 0 ? 1.0f : -1.0f;
                push = tr.getBasis() * n;
                distance = -(depth + radius);
                return PrimitiveResult::Hit;
            }
            closest = tr * q;
            break;
        }
        case TERRAIN_SHAPE_PROXYTYPE:
            return SphereOverlapTerrain(o, center, radius, distance, push);
        default:
            return PrimitiveResult::NotPrimitive;
    }
    const btVector3 d = center - closest;
    const float len = d.length();
    // For a capsule of radius 0.5 and a query sphere of radius 1 whose centre is 1.2 from the
    // segment, this gives -0.3. Exact touching gives 0 and still counts as a hit.
    distance = len - coreRadius - radius;
    if (distance > 0) return PrimitiveResult::Miss;
    // A centre lying on the core gives no direction, so up is used instead of dividing by almost
    // zero.
    push = len > 1e-6f ? d / len : btVector3(0, 1, 0);
    return PrimitiveResult::Hit;
}

}  // namespace eng::detail
