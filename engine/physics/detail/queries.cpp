/*
 * Runs ray casts, convex sweeps, contact tests and pair overlap tests on a Bullet world through
 * result callbacks. For a broadphase candidate, the ray, sweep and contact callbacks first ask
 * QueryFilter, then try a closed-form test inside needsCollision. A result found there is stored
 * at once and false is returned, so Bullet's narrowphase runs just for the pairs the closed form
 * declines and reports them through addSingleResult. Both routes write into the caller's vector,
 * in visiting order and not sorted by distance. In nearest-only mode both also lower
 * m_closestHitFraction, which shortens the cast for later candidates.
 */
#include "engine/physics/detail/queries.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/detail/primitive_tests.hpp"
#include "engine/physics/detail/terrain_shape.hpp"
#include "engine/scene/game_object.hpp"

namespace eng::detail {

Collider* ColliderOf(const btCollisionObject* o) {
    // The cast from void* does no checking, so the user pointer must have been stored as a
    // Collider*, not as a pointer to a derived class.
    return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

// Rejects as soon as one test fails, starting with objects that have no collider or game object,
// since the later tests dereference both. Layers are tested through layerMask alone, with or
// without a mover.
bool QueryFilter::Accept(const btCollisionObject* o) const {
    Collider* c = ColliderOf(o);
    if (!c || !c->gameObject()) return false;
    const bool trigger = (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    if (trigger && !hitTriggers) return false;
    // Bit n of the mask stands for layer n, so the layer must be below 32 for the shift to be
    // defined. A mask of 5 accepts layers 0 and 2.
    if (!(layerMask & (1u << c->gameObject()->layer()))) return false;
    // The binary search needs the list sorted by pointer value; an unsorted list would let some
    // skipped objects through.
    if (skip && std::binary_search(skip->begin(), skip->end(), o)) return false;
    if (mover) {
        // Triggers never stop a mover, even when hitTriggers is true.
        if (trigger || c == mover) return false;
        if (auto* cc = dynamic_cast<const CharacterController*>(c); cc && !cc->detectCollisions)
            return false;
        if (c->transform()->IsChildOf(mover->transform())) return false;
    }
    return true;
}

namespace {

// Bullet hands over normals either in the object's space or in world space. Just the rotation is
// applied to a local one, and a near-zero normal is returned as it is because normalizing would
// divide by its length.
btVector3 WorldNormal(const btCollisionObject* o, const btVector3& n, bool inWorld) {
    btVector3 w = inWorld ? n : o->getWorldTransform().getBasis() * n;
    return w.fuzzyZero() ? w : w.normalized();
}

// Records a hit: with `all`, the nearest of each collider; else the nearest overall.
void Record(std::vector<ShapeHit>& out, bool all, const ShapeHit& h) {
    // Without `all` the list holds at most one hit, provided the caller passed it in empty. On
    // equal fractions the earlier hit stays.
    if (!all) {
        if (out.empty())
            out.push_back(h);
        else if (h.fraction < out[0].fraction)
            out[0] = h;
        return;
    }
    // One collider can report several hits, for example one per mesh triangle, so its entry is
    // looked up and replaced in place instead of being added twice.
    for (auto& e : out)
        if (e.object == h.object) {
            if (h.fraction < e.fraction) e = h;
            return;
        }
    out.push_back(h);
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const QueryFilter& f, bool a, std::vector<ShapeHit>& o, const btVector3& from,
                const btVector3& to)
        : filter(f), all(a), out(o), rayFrom(from), rayTo(to) {
        // The two end points must differ, because the direction is divided by the length. A zero
        // component of dir gives an infinite entry in invDir.
        length = (to - from).length();
        dir = (to - from) / length;
        for (int i = 0; i < 3; ++i)
            invDir[i] = 1.0f / dir[i];
    }
    // Boxes, spheres and capsules are tested here in closed form; Bullet runs its narrowphase
    // only for meshes and terrains.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.Accept(o)) return false;
        // Fractions become distances here: with length 10 and a nearest hit at 0.4, a later
        // collider is tested over 4 units. With `all` the full length stays in use, since a
        // farther collider still counts.
        const float limit = all ? length : m_closestHitFraction * length;
        float entry, t;
        // Testing the broadphase box against the shortened limit drops colliders that begin beyond
        // the nearest hit before their shape is looked at.
        if (!RayAabb(rayFrom, invDir, limit, proxy->m_aabbMin, proxy->m_aabbMax, entry))
            return false;
        btVector3 normal;
        switch (RayPrimitive(*o, rayFrom, dir, limit, t, normal)) {
            case PrimitiveResult::NotPrimitive:
                // Returning true asks Bullet to run its own narrowphase, which then answers
                // through addSingleResult.
                return true;
            case PrimitiveResult::Miss:
                return false;
            case PrimitiveResult::Hit:
                break;
        }
        // needsCollision is const in Bullet's interface, yet a hit found here has to update the
        // callback's state just as addSingleResult would.
        auto* self = const_cast<RayCallback*>(this);
        ShapeHit h;
        h.object = o;
        h.fraction = t / length;
        h.normal = normal;
        h.point = rayFrom + dir * t;
        Record(out, all, h);
        self->m_collisionObject = o;
        // Lowering the fraction makes the next candidates use the shorter limit. With `all` it
        // stays at 1, so nothing behind this hit is cut off.
        if (!all) self->m_closestHitFraction = h.fraction;
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        ShapeHit h;
        h.object = r.m_collisionObject;
        h.fraction = r.m_hitFraction;
        h.normal = WorldNormal(h.object, r.m_hitNormalLocal, normalInWorld);
        h.point = rayFrom.lerp(rayTo, r.m_hitFraction);
        // The index is kept for triangle meshes alone; for other shapes `triangle` stays -1.
        if (r.m_localShapeInfo &&
            h.object->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
            h.triangle = r.m_localShapeInfo->m_triangleIndex;
        m_collisionObject = h.object;
        Record(out, all, h);
        if (!all) m_closestHitFraction = r.m_hitFraction;
        // Bullet goes on with the returned fraction as its new limit. With `all` that is still 1,
        // so farther hits keep coming.
        return m_closestHitFraction;
    }
    const QueryFilter& filter;
    bool all;
    std::vector<ShapeHit>& out;
    btVector3 rayFrom, rayTo, dir, invDir;
    float length = 0;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const QueryFilter& f, bool a, std::vector<ShapeHit>& o)
        : filter(f), all(a), out(o) {}
    // A sphere or capsule against a terrain is swept here in closed form.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.Accept(o)) return false;
        // A negative radius means that SweepQuery did not set up the closed-form data, so Bullet
        // sweeps the shape.
        if (sphereRadius < 0) return true;
        const float limit = all ? length : m_closestHitFraction * length;
        ShapeHit h;
        float t;
        switch (CapsuleSweepTerrain(*o, from, axis, halfHeight, dir, limit, sphereRadius, t,
                                    h.normal, h.point)) {
            case PrimitiveResult::NotPrimitive:
                return true;
            case PrimitiveResult::Miss:
                return false;
            case PrimitiveResult::Hit:
                break;
        }
        // A contact the cast slides along or leaves is dropped before the fraction is lowered, so
        // it cannot hide a real obstacle farther on. Moving along +x, a floor normal of (0, 1, 0)
        // gives 0 and is ignored, while a wall normal of (-1, 0, 0) gives -1 and counts.
        if (moveDir && h.normal.dot(*moveDir) > -1e-4f) return false;
        h.object = o;
        h.fraction = t / length;
        auto* self = const_cast<SweepCallback*>(this);
        Record(out, all, h);
        if (!all) self->m_closestHitFraction = h.fraction;
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        ShapeHit h;
        h.object = r.m_hitCollisionObject;
        h.fraction = r.m_hitFraction;
        h.normal = WorldNormal(h.object, r.m_hitNormalLocal, normalInWorld);
        // Returning the unchanged fraction lets Bullet continue as if this contact had not been
        // reported.
        if (moveDir && h.normal.dot(*moveDir) > -1e-4f) return m_closestHitFraction;
        h.point = r.m_hitPointLocal;  // Bullet reports the sweep's hit point in world space
        if (r.m_localShapeInfo &&
            h.object->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
            h.triangle = r.m_localShapeInfo->m_triangleIndex;
        Record(out, all, h);
        if (!all) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
    const QueryFilter& filter;
    bool all;
    std::vector<ShapeHit>& out;
    // Borrowed from the caller and read during the sweep; null turns the facing test off.
    const btVector3* moveDir = nullptr;
    // Set for a sphere or capsule: its radius, axis and half height (0 for a sphere) and the
    // cast's start, unit direction and length.
    float sphereRadius = -1.0f;
    float halfHeight = 0;
    btVector3 from{0, 0, 0}, dir{0, 0, 0}, axis{0, 1, 0};
    float length = 0;
};

struct ContactCallback : btCollisionWorld::ContactResultCallback {
    ContactCallback(const QueryFilter& f, const btCollisionObject* q, float maxDist,
                    std::vector<Contact>& o)
        : filter(f), query(q), maxDistance(maxDist), out(o) {
        // The closed form reports overlaps only. With a positive maxDistance separated colliders
        // count as well, so the radius stays negative and Bullet handles every pair.
        if (maxDist <= 0 && q->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
            sphereRadius = static_cast<const btSphereShape*>(q->getCollisionShape())->getRadius();
    }
    // A sphere against boxes, spheres and capsules is tested here in closed form.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.Accept(o)) return false;
        if (sphereRadius < 0) return true;
        float d;
        btVector3 push;
        switch (SphereOverlapPrimitive(*o, query->getWorldTransform().getOrigin(), sphereRadius, d,
                                       push)) {
            case PrimitiveResult::NotPrimitive:
                return true;
            case PrimitiveResult::Miss:
                return false;
            case PrimitiveResult::Hit:
                // An overlap can still be too shallow: with maxDistance -0.01, a penetration of
                // 0.005 has d = -0.005 and is left out.
                if (d <= maxDistance) const_cast<ContactCallback*>(this)->Add(o, push, d);
                return false;
        }
        return false;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        const float d = cp.getDistance();
        if (d > maxDistance) return 0;
        // The query may be either side of the pair, so the normal is negated when it is B; the
        // stored normal then points out of the other collider.
        const bool queryIsA = w0->getCollisionObject() == query;
        const btCollisionObject* other =
            queryIsA ? w1->getCollisionObject() : w0->getCollisionObject();
        // m_normalWorldOnB points from B towards A.
        Add(other, queryIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB, d);
        return 0;
    }
    void Add(const btCollisionObject* other, const btVector3& push, float d) {
        // A manifold can hold several points for one collider. The smallest distance wins, so -0.3
        // replaces -0.1.
        for (auto& c : out)
            if (c.object == other) {
                if (d < c.distance) c = {other, push, d};
                return;
            }
        out.push_back({other, push, d});
    }
    const QueryFilter& filter;
    const btCollisionObject* query;
    float maxDistance;
    std::vector<Contact>& out;
    float sphereRadius = -1.0f;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Touching at distance 0 counts as an overlap, while a positive distance is a gap.
        if (cp.getDistance() <= 0) overlaps = true;
        return 0;
    }
    bool overlaps = false;
};

}  // namespace

void RayQuery(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
              const QueryFilter& filter, bool all, std::vector<ShapeHit>& out) {
    RayCallback cb(filter, all, out, from, to);
    world.rayTest(from, to, cb);
}

void SweepQuery(const btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                const btTransform& to, const QueryFilter& filter, bool all,
                std::vector<ShapeHit>& out, const btVector3* moveDir) {
    SweepCallback cb(filter, all, out);
    cb.moveDir = moveDir;
    // The closed-form fields must be filled before convexSweepTest, which calls needsCollision.
    // They stay unset for other shapes and for a cast of almost no length, whose direction could
    // not be computed by division.
    const btVector3 travel = to.getOrigin() - from.getOrigin();
    const int type = shape.getShapeType();
    if ((type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE) &&
        !travel.fuzzyZero()) {
        if (type == SPHERE_SHAPE_PROXYTYPE) {
            cb.sphereRadius = static_cast<const btSphereShape&>(shape).getRadius();
        } else {
            const auto& cap = static_cast<const btCapsuleShape&>(shape);
            cb.sphereRadius = cap.getRadius();
            cb.halfHeight = cap.getHalfHeight();
            // A column of the rotation is the world direction of that local axis. Taking it from
            // the start alone is enough because the sweep does not rotate.
            cb.axis = from.getBasis().getColumn(cap.getUpAxis());
        }
        cb.from = from.getOrigin();
        cb.length = travel.length();
        cb.dir = travel / cb.length;
    }
    world.convexSweepTest(&shape, from, to, cb);
}

void ContactQuery(btCollisionWorld& world, btCollisionObject& query, const QueryFilter& filter,
                  float maxDistance, std::vector<Contact>& out) {
    ContactCallback cb(filter, &query, maxDistance, out);
    // A negative maxDistance still asks Bullet for touching contacts; ContactCallback then drops
    // those that are not deep enough.
    cb.m_closestDistanceThreshold = std::max(0.0f, maxDistance);
    world.contactTest(&query, cb);
}

bool PairOverlaps(btCollisionWorld& world, btCollisionObject& a, btCollisionObject& b) {
    OverlapCallback cb;
    world.contactPairTest(&a, &b, cb);
    return cb.overlaps;
}

float ClampCastDistance(const btCollisionWorld& world, const btVector3& origin, float maxDistance) {
    btVector3 lo, hi;
    world.getBroadphase()->getBroadphaseAabb(lo, hi);
    // Takes the farther bound on each axis, so the length of this vector is no less than the
    // distance to any point in the bounds. With bounds -10 to 30 on every axis and the origin at
    // 0, it is (30, 30, 30), and reach is about 51.96 + 1.
    btVector3 far(std::max(std::fabs(origin.x() - lo.x()), std::fabs(origin.x() - hi.x())),
                  std::max(std::fabs(origin.y() - lo.y()), std::fabs(origin.y() - hi.y())),
                  std::max(std::fabs(origin.z() - lo.z()), std::fabs(origin.z() - hi.z())));
    float reach = far.length() + 1.0f;
    // Unbounded or overflowing bounds would leave an infinite cast infinite, and its end point
    // could not be used in arithmetic.
    if (!std::isfinite(reach)) reach = 1e5f;
    return std::min(maxDistance, reach);
}

}  // namespace eng::detail
