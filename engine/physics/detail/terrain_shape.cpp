/*
 * Tests rays, swept spheres and capsules, and sphere overlaps against a terrain collider. A query
 * moves its input into shape space, encloses the region it covers in a box, and lets
 * ForEachTriangle run a test on the triangles of the cells under that box while the nearest result
 * is kept. The result is then turned back into world space; distances need no conversion because
 * the transform only rotates and moves. NotPrimitive means that the shape is no terrain or that
 * the box covers too many cells, and the caller must then use another test.
 */
#include "engine/physics/detail/terrain_shape.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::detail {
namespace {

// Starting value of the searches, meaning that nothing has been found yet.
constexpr float kInf = std::numeric_limits<float>::infinity();
// Queries covering more cells than this are left to Bullet's own traversal.
constexpr long kMaxCells = 1024;
constexpr float kBorder = 1e-3f;  // in cells

const TerrainShape* AsTerrain(const btCollisionObject& o) {
    const btCollisionShape* s = o.getCollisionShape();
    // The type tag is what makes the cast below valid, so no other class may use this shape type.
    if (s->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) return nullptr;
    return static_cast<const TerrainShape*>(s);
}

struct Triangle {
    btVector3 a, b, c;
};

// Calls `fn(triangle)` for both triangles of every cell under the local box lo..hi (shape space)
// whose heights reach into the box; false (and nothing called) when the box covers too many cells.
template <class Fn>
bool ForEachTriangle(const TerrainShape& shape, const btVector3& lo, const btVector3& hi, Fn&& fn) {
    const btVector3& scale = shape.getLocalScaling();
    const int w = shape.columns(), l = shape.rows();
    // Turns a shape-space coordinate into a grid position, with the grid centred on the origin.
    // With 5 columns and a scale of 2, -4 becomes 0, 0 becomes 2 and 4 becomes 4.
    auto cell = [](float v, float s, int n) { return v / s + 0.5f * static_cast<float>(n - 1); };
    // Widened a little so that a query on a cell border also sees the cells beyond it.
    const float x0 = cell(lo.x(), scale.x(), w) - kBorder,
                x1 = cell(hi.x(), scale.x(), w) + kBorder;
    const float z0 = cell(lo.z(), scale.z(), l) - kBorder,
                z1 = cell(hi.z(), scale.z(), l) + kBorder;
    // A box beside the grid returns true without calls, which the queries read as a miss. NaN
    // fails these comparisons too, but then the sum is not finite and false is returned.
    if (!(x1 >= 0 && z1 >= 0 && x0 <= static_cast<float>(w - 1) && z0 <= static_cast<float>(l - 1)))
        return std::isfinite(x0 + x1 + z0 + z1);
    // Cell i uses columns i and i + 1, so the last cell is w - 2. With 5 columns, a position of
    // 4.001 is clamped to cell 3.
    const int i0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int i1 = std::min(w - 2, static_cast<int>(std::floor(x1)));
    const int j0 = std::max(0, static_cast<int>(std::floor(z0)));
    const int j1 = std::min(l - 2, static_cast<int>(std::floor(z1)));
    // Counted before the first call, so a refused query has not touched its result. 32 by 32 cells
    // are still handled here, 33 by 32 are not.
    if (static_cast<long>(i1 - i0 + 1) * static_cast<long>(j1 - j0 + 1) > kMaxCells) return false;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            btVector3 v00, v10, v01, v11;
            shape.getVertex(i, j, v00);
            shape.getVertex(i + 1, j, v10);
            shape.getVertex(i, j + 1, v01);
            shape.getVertex(i + 1, j + 1, v11);
            const float ylo = std::min(std::min(v00.y(), v10.y()), std::min(v01.y(), v11.y()));
            const float yhi = std::max(std::max(v00.y(), v10.y()), std::max(v01.y(), v11.y()));
            // Skips a cell whose four corners lie wholly above or below the box, which can spare
            // both triangle tests.
            if (ylo > hi.y() || yhi < lo.y()) continue;
            // The two triangles share the diagonal v01 to v10 and wind the same way, so they cover
            // the cell without a gap or an overlap.
            fn(Triangle{v00, v01, v10});
            fn(Triangle{v10, v01, v11});
        }
    return true;
}

// Closest point of the triangle to `p`.
btVector3 ClosestOnTriangle(const btVector3& p, const Triangle& t) {
    // Finds which part of the triangle is nearest by trying corner a, corner b, edge ab, corner c,
    // edge ac and edge bc in turn. If none of them claims the point, the answer lies in the
    // interior.
    const btVector3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
    const float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return t.a;
    const btVector3 bp = p - t.b;
    const float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return t.b;
    const float vc = d1 * d4 - d3 * d2;
    // vc <= 0 puts p beyond edge ab, and the fraction projects it onto that edge. With d1 = 1 and
    // d3 = -3 the result is a quarter of the way from a to b.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return t.a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - t.c;
    const float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return t.c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return t.a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // va, vb and vc are unscaled weights of the corners; dividing by their sum makes them add up
    // to 1.
    const float denom = 1.0f / (va + vb + vc);
    return t.a + ab * (vb * denom) + ac * (vc * denom);
}

// Whether `q` on the triangle's plane lies inside it, borders included with Bullet's tolerance;
// `n` is the unnormalised face normal (b - a) x (c - a).
bool InsideTriangle(const btVector3& q, const Triangle& t, const btVector3& n) {
    // Each product below is a corner's barycentric weight times the squared length of n. Scaling
    // the tolerance likewise allows a weight down to -1e-4 whatever the triangle's size.
    const float tolerance = -1e-4f * n.length2();
    return (t.b - t.a).cross(q - t.a).dot(n) >= tolerance &&
           (t.c - t.b).cross(q - t.b).dot(n) >= tolerance &&
           (t.a - t.c).cross(q - t.c).dot(n) >= tolerance;
}

// First time the point p + d t comes within `r` of the segment e0-e1 (its round ends excluded);
// the start is known to be farther away.
bool RayCylinder(const btVector3& p, const btVector3& d, const btVector3& e0, const btVector3& e1,
                 float r, float& t) {
    // Solves a quadratic for the distance to the edge's line, multiplied through by ee to avoid
    // divisions; d must be a unit vector. With the edge from (0, 0, 0) to (2, 0, 0), p = (1, 5,
    // 0), d = (0, -1, 0) and r = 1, a is 4, b is -20 and c is 96, giving t = 4 and s = 0.5.
    const btVector3 e = e1 - e0, m = p - e0;
    const float ee = e.dot(e), md = m.dot(e), dd = d.dot(e);
    const float a = ee - dd * dd;
    // The motion is nearly parallel to the edge, so the division by a would be unstable.
    if (a < 1e-9f * ee) return false;
    const float b = ee * m.dot(d) - md * dd;
    const float c = ee * m.dot(m) - md * md - r * r * ee;
    const float disc = b * b - a * c;
    if (disc < 0 || b >= 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    const float s = (md + t * dd) / ee;
    // A contact beyond either end of the edge is refused; RaySphere covers the corners.
    return t >= 0 && s >= 0 && s <= 1;
}

bool RaySphere(const btVector3& p, const btVector3& d, const btVector3& c, float r, float& t) {
    const btVector3 m = p - c;
    const float b = m.dot(d), cc = m.length2() - r * r;
    // A point that is not approaching the centre is no hit, even if it starts inside the sphere.
    if (b >= 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    // Starting inside while approaching makes the root negative, so it is clamped to contact at
    // once.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// A sphere or an upright capsule (a sphere swept along the axis u by +-hh) swept against
// triangles in shape space; keeps the earliest contact.
struct SweepState {
    btVector3 p, d;
    // `best` starts at infinity rather than at the cast length, so the caller must compare it with
    // the length afterwards.
    float r, best;
    btVector3 u{0, 1, 0};
    float hh = 0;
    btVector3 point{0, 0, 0};
    float axisAt = 0;  // where on the axis the contact is

    void Take(float t, const btVector3& q, float a) {
        if (t < best) {
            best = t;
            point = q;
            axisAt = a;
        }
    }
    // The normal on the surface at the contact, pointing at the swept shape.
    btVector3 Normal() const {
        const btVector3 n = p + d * best + u * axisAt - point;
        // When the contact point coincides with the centre there is no direction to take, so the
        // normal faces back along the motion.
        return n.fuzzyZero() ? -d : n.normalized();
    }
    void Test(const Triangle& tri) {
        const btVector3 face = (tri.b - tri.a).cross(tri.c - tri.a);
        // A triangle without area has no usable normal, which the tests below divide by.
        if (face.fuzzyZero()) return;
        TestSphere(tri, face, hh);
        // A sphere has hh = 0 and is finished after one test. A capsule also needs its other end
        // and its side, as an edge or corner can meet the side between both ends.
        if (hh <= 0) return;
        TestSphere(tri, face, -hh);
        const btVector3* v[3] = {&tri.a, &tri.b, &tri.c};
        for (int i = 0; i < 3; ++i) {
            AxisAgainstEdge(*v[i], *v[(i + 1) % 3]);
            AxisAgainstVertex(*v[i]);
        }
    }
    // The sphere at offset `a` along the axis.
    void TestSphere(const Triangle& tri, const btVector3& face, float a) {
        const btVector3 c = p + u * a;
        const btVector3 n = face.normalized();
        const float s0 = (c - tri.a).dot(n);
        // Uses the face normal on the side where the sphere starts, so terrain is hit from above
        // and below alike.
        const btVector3 side = s0 >= 0 ? n : -n;
        const float dist = std::fabs(s0), toward = -d.dot(side);
        if (dist >= r && toward > 0) {
            // The gap divided by the closing speed: a distance of 5, a radius of 1 and a speed of
            // 0.5 give t = 8.
            const float t = (dist - r) / toward;
            const btVector3 q = c + d * t - side * r;
            // If the touching point lies in the face, no edge or corner can be met earlier, so the
            // remaining tests are skipped.
            if (InsideTriangle(q, tri, face)) return Take(t, q, a);
        }
        const btVector3 nearest = ClosestOnTriangle(c, tri);
        // The sphere already overlaps the triangle at the start, which counts as a contact at time
        // 0.
        if ((nearest - c).length2() < r * r) return Take(0.0f, nearest, a);
        float t;
        const btVector3* v[3] = {&tri.a, &tri.b, &tri.c};
        for (int i = 0; i < 3; ++i) {
            const btVector3& e0 = *v[i];
            const btVector3& e1 = *v[(i + 1) % 3];
            if (RayCylinder(c, d, e0, e1, r, t) && t < best) {
                const btVector3 e = e1 - e0;
                Take(t, e0 + e * ((c + d * t - e0).dot(e) / e.dot(e)), a);
            }
            // Testing just e0 is enough, since each corner is e0 of one edge in this loop.
            if (RaySphere(c, d, e0, r, t)) Take(t, e0, a);
        }
    }
    // The capsule's side (the axis between its end spheres) meeting the edge e0-e1.
    void AxisAgainstEdge(const btVector3& e0, const btVector3& e1) {
        const btVector3 e = e1 - e0;
        // The common perpendicular of axis and edge, along which the distance between their lines
        // is measured. It vanishes when they are parallel, and then this test is skipped.
        btVector3 n = u.cross(e);
        if (n.length2() < 1e-10f * e.length2()) return;
        n.normalize();
        const float s0 = (p - e0).dot(n), rate = d.dot(n) * (s0 >= 0 ? -1.0f : 1.0f);
        // Lines already closer than r are first met through an end sphere or a vertex.
        if (std::fabs(s0) <= r || rate <= 0) return;
        const float t = (std::fabs(s0) - r) / rate;
        if (!(t < best)) return;
        // Closest points of the axis line through c and the edge's line.
        const btVector3 w = p + d * t - e0;
        // Solves for the closest points of both lines, with b as a fraction of the edge and a as a
        // distance along the axis, which relies on u being a unit vector. Values outside either
        // segment mean that the lines meet but the pieces do not.
        const float ue = u.dot(e), ee = e.dot(e), denom = ee - ue * ue;
        const float b = (e.dot(w) - ue * u.dot(w)) / denom;
        const float a = ue * b - u.dot(w);
        if (b < 0 || b > 1 || a < -hh || a > hh) return;
        Take(t, e0 + e * b, a);
    }
    // The capsule's side meeting the vertex v.
    void AxisAgainstVertex(const btVector3& v) {
        // Removing the part along the axis turns this into a moving point against a circle of
        // radius r. A tiny A means motion along the axis, which can never bring the side closer.
        const btVector3 m = p - v, mp = m - u * m.dot(u), dp = d - u * d.dot(u);
        const float A = dp.length2(), B = mp.dot(dp), C = mp.length2() - r * r;
        if (C <= 0 || B >= 0 || A < 1e-12f) return;
        const float disc = B * B - A * C;
        if (disc < 0) return;
        const float t = (-B - std::sqrt(disc)) / A;
        // Position of the vertex along the axis at contact; beyond the ends it belongs to an end
        // sphere.
        const float a = (v - p - d * t).dot(u);
        if (a >= -hh && a <= hh) Take(t, v, a);
    }
};

// A ray against one triangle (shape space), either side.
bool RayTriangle(const btVector3& p, const btVector3& d, float limit, const Triangle& tri, float& t,
                 btVector3& normal) {
    btVector3 n = (tri.b - tri.a).cross(tri.c - tri.a);
    const float denom = d.dot(n);
    // The ray runs almost parallel to the plane, or the triangle has no area, so there is no
    // stable crossing.
    if (std::fabs(denom) < 1e-12f) return false;
    const float tt = (tri.a - p).dot(n) / denom;
    if (!(tt >= 0 && tt <= limit)) return false;
    if (!InsideTriangle(p + d * tt, tri, n)) return false;
    t = tt;
    n.normalize();
    // A positive denom means the ray travels along n, so n is reversed to face the ray's start.
    normal = denom > 0 ? -n : n;
    return true;
}

// The two points may come in any order, because minimum and maximum are taken on each axis.
void LocalBox(const btVector3& a, const btVector3& b, float pad, btVector3& lo, btVector3& hi) {
    const btVector3 r(pad, pad, pad);
    lo = a;
    lo.setMin(b);
    hi = a;
    hi.setMax(b);
    lo -= r;
    hi += r;
}

}  // namespace

PrimitiveResult RayTerrain(const btCollisionObject& o, const btVector3& from, const btVector3& dir,
                           float length, float& t, btVector3& normal) {
    const TerrainShape* shape = AsTerrain(o);
    if (!shape) return PrimitiveResult::NotPrimitive;
    const btTransform& tr = o.getWorldTransform();
    // The transpose undoes a rotation, so d keeps its unit length and t is the same distance in
    // both spaces.
    const btVector3 p = tr.invXform(from), d = tr.getBasis().transpose() * dir;
    btVector3 lo, hi;
    LocalBox(p, p + d * length, 0.0f, lo, hi);
    float best = kInf;
    btVector3 bestNormal;
    const bool done = ForEachTriangle(*shape, lo, hi, [&](const Triangle& tri) {
        float tt;
        btVector3 n;
        // Passing the nearest hit as the limit rejects farther triangles before their inside test.
        if (RayTriangle(p, d, std::min(best, length), tri, tt, n) && tt < best) {
            best = tt;
            bestNormal = n;
        }
    });
    if (!done) return PrimitiveResult::NotPrimitive;
    if (best == kInf) return PrimitiveResult::Miss;
    t = best;
    normal = tr.getBasis() * bestNormal;
    return PrimitiveResult::Hit;
}

PrimitiveResult CapsuleSweepTerrain(const btCollisionObject& o, const btVector3& from,
                                    const btVector3& axis, float halfHeight, const btVector3& dir,
                                    float length, float radius, float& t, btVector3& normal,
                                    btVector3& point) {
    const TerrainShape* shape = AsTerrain(o);
    if (!shape) return PrimitiveResult::NotPrimitive;
    const btTransform& tr = o.getWorldTransform();
    const btMatrix3x3 toLocal = tr.getBasis().transpose();
    SweepState s{tr.invXform(from), toLocal * dir, radius, kInf};
    s.u = toLocal * axis;
    s.hh = halfHeight;
    // The axis segment's extent on each coordinate axis: u = (0.6, 0.8, 0) with half height 1
    // widens the box by 0.6 in x and 0.8 in y. Without it, cells under the capsule's ends would be
    // missed.
    const btVector3 reach = s.u.absolute() * halfHeight;
    btVector3 lo, hi;
    LocalBox(s.p, s.p + s.d * length, radius, lo, hi);
    lo -= reach;
    hi += reach;
    if (!ForEachTriangle(*shape, lo, hi, [&](const Triangle& tri) { s.Test(tri); }))
        return PrimitiveResult::NotPrimitive;
    // Covers both the untouched infinity and contacts that lie beyond the end of the cast.
    if (!(s.best <= length)) return PrimitiveResult::Miss;
    t = s.best;
    // The normal is just rotated, while the point also needs the translation.
    normal = tr.getBasis() * s.Normal();
    point = tr * s.point;
    return PrimitiveResult::Hit;
}

PrimitiveResult SphereSweepTerrain(const btCollisionObject& o, const btVector3& from,
                                   const btVector3& dir, float length, float radius, float& t,
                                   btVector3& normal, btVector3& point) {
    // With half height 0 the axis has no influence, so any unit vector would do.
    return CapsuleSweepTerrain(o, from, btVector3(0, 1, 0), 0.0f, dir, length, radius, t, normal,
                               point);
}

PrimitiveResult SphereOverlapTerrain(const btCollisionObject& o, const btVector3& center,
                                     float radius, float& distance, btVector3& push) {
    const TerrainShape* shape = AsTerrain(o);
    if (!shape) return PrimitiveResult::NotPrimitive;
    const btTransform& tr = o.getWorldTransform();
    const btVector3 c = tr.invXform(center);
    btVector3 lo, hi;
    LocalBox(c, c, radius, lo, hi);
    float best = kInf;
    btVector3 bestPush(0, 1, 0);
    const bool done = ForEachTriangle(*shape, lo, hi, [&](const Triangle& tri) {
        const btVector3 q = ClosestOnTriangle(c, tri);
        const btVector3 away = c - q;
        const float len = away.length();
        // Keeps the nearest triangle; on equal distances the first one visited stays.
        if (len >= best) return;
        best = len;
        if (len > 1e-6f) {
            // Points from the surface to the centre, on whichever side of the terrain the centre
            // lies.
            bestPush = away / len;
        } else {
            // The centre lies practically on the surface, so the direction comes from the face
            // normal, turned to have no negative y in shape space.
            bestPush = (tri.b - tri.a).cross(tri.c - tri.a).normalized();
            if (bestPush.y() < 0) bestPush = -bestPush;
        }
    });
    if (!done) return PrimitiveResult::NotPrimitive;
    // Touching counts as a hit, and an infinite `best` is a miss. A nearest distance of 0.3 with
    // radius 0.5 yields -0.2, a penetration.
    if (!(best - radius <= 0)) return PrimitiveResult::Miss;
    distance = best - radius;
    push = tr.getBasis() * bestPush;
    return PrimitiveResult::Hit;
}

}  // namespace eng::detail
