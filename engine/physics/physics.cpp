/*
 * Answers ray, sweep and overlap questions about the colliders in the world, and passes global
 * physics settings on to PhysicsSystem. The public query calls are thin: they build a Bullet shape
 * where one is needed and end up in RayCore, CastCore or OverlapCore. Those three first call
 * PrepareQuery to bring colliders up to date, then search into a per-thread scratch vector and
 * convert what was found into a sorted list. Single-hit calls take the front of that list, and
 * NonAlloc calls copy as much of it as fits.
 */
#include "engine/physics/physics.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/queries.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"

namespace eng {
namespace {

// Smallest radius or box half size handed to Bullet. A zero radius or a flat box is widened to
// this instead of being refused.
constexpr float kMinCastSize = 1e-4f;
constexpr const char* kSettingsError = "Physics settings: ";

// UseGlobal is resolved at the moment of the query, so a change to queriesHitTriggers applies from
// the next call. The cast keeps the mask's bits: ~0 becomes 0xFFFFFFFF.
detail::QueryFilter MakeFilter(int layerMask, QueryTriggerInteraction q) {
    detail::QueryFilter f;
    f.layerMask = static_cast<uint32_t>(layerMask);
    f.hitTriggers = q == QueryTriggerInteraction::UseGlobal
                        ? PhysicsSystem::Get().queriesHitTriggers
                        : q == QueryTriggerInteraction::Collide;
    return f;
}

// Normalises the direction; false when the cast cannot hit anything.
bool CastDirection(Vec3 direction, float maxDistance, Vec3& dir) {
    // A distance that is zero, negative or NaN fails the comparison. Infinity passes, and the
    // callers clamp it afterwards.
    dir = direction.Normalized();
    return dir.SqrLength() > 0.0f && maxDistance > 0.0f && detail::Finite(direction);
}

// Ties go to the lower instance ID, so the order of equally distant hits does not depend on the
// order in which the search found them.
bool ByDistance(const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->GetInstanceID() < b.collider->GetInstanceID();
}

bool ById(const Collider* a, const Collider* b) {
    return a->GetInstanceID() < b->GetInstanceID();
}

// `length` must be the clamped length the query ran with, since the fraction is a share of it:
// 0.25 of 40 units gives a distance of 10.
RaycastHit ToHit(const detail::ShapeHit& h, float length) {
    RaycastHit r;
    r.collider = detail::ColliderOf(h.object);
    r.point = detail::FromBt(h.point);
    r.normal = detail::FromBt(h.normal);
    r.distance = h.fraction * length;
    r.triangleIndex = h.triangle;
    return r;
}

// One vector per thread, emptied on each call but keeping its capacity, so repeated queries seldom
// allocate for it. The contents last only until the next call on the same thread, so a caller must
// finish reading them before another query runs.
std::vector<detail::ShapeHit>& HitScratch() {
    static thread_local std::vector<detail::ShapeHit> v;
    v.clear();
    return v;
}

std::vector<detail::Contact>& ContactScratch() {
    static thread_local std::vector<detail::Contact> v;
    v.clear();
    return v;
}

// Common path of the Raycast forms. Hits are appended to `out` and then the whole of `out` is
// sorted, so callers pass an empty vector.
void RayCore(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
             QueryTriggerInteraction q, bool all, std::vector<RaycastHit>& out) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.PrepareQuery();
    Vec3 dir;
    if (!CastDirection(direction, maxDistance, dir) || !detail::Finite(origin)) return;
    const btVector3 from = detail::ToBt(origin);
    // maxDistance is infinite by default, and origin + dir * infinity is no usable end point, so
    // the length is clamped before the end is computed. ToHit needs this same length.
    const float len = detail::ClampCastDistance(sys.world(), from, maxDistance);
    auto& hits = HitScratch();
    detail::RayQuery(sys.world(), from, detail::ToBt(origin + dir * len), MakeFilter(layerMask, q),
                     all, hits);
    for (const auto& h : hits)
        out.push_back(ToHit(h, len));
    std::sort(out.begin(), out.end(), ByDistance);
}

// Works in two passes: an overlap test at the start pose finds what the shape already touches,
// then the sweep runs with those colliders skipped. The rotation is the same at both ends, so the
// shape slides without turning.
void CastCore(const btConvexShape& shape, Vec3 origin, Quat rotation, Vec3 direction,
              float maxDistance, int layerMask, QueryTriggerInteraction q, bool all,
              std::vector<RaycastHit>& out) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.PrepareQuery();
    Vec3 dir;
    if (!CastDirection(direction, maxDistance, dir) || !detail::Finite(origin)) return;
    const btTransform from = detail::ToBt(origin, rotation);
    const float len = detail::ClampCastDistance(sys.world(), from.getOrigin(), maxDistance);
    const btTransform to = detail::ToBt(origin + dir * len, rotation);
    detail::QueryFilter filter = MakeFilter(layerMask, q);

    // Colliders overlapped at the start are left out of the sweep.
    btCollisionObject probe;
    // Bullet's setter takes a non-const pointer. The probe is a local object that is not added to
    // the world here.
    probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
    probe.setWorldTransform(from);
    auto& contacts = ContactScratch();
    detail::ContactQuery(sys.world(), probe, filter, 0.0f, contacts);
    std::vector<const btCollisionObject*> skip;
    for (const auto& c : contacts)
        skip.push_back(c.object);
    std::sort(skip.begin(), skip.end());
    // Set only now, so the overlap test above ran without it. The filter holds a pointer, so
    // `skip` has to outlive the sweep.
    filter.skip = &skip;

    auto& hits = HitScratch();
    detail::SweepQuery(sys.world(), shape, from, to, filter, all, hits);
    for (const auto& h : hits)
        out.push_back(ToHit(h, len));
    // Only the multi-hit forms report starting overlaps. Their distance is not assigned and stays
    // at the initial 0, so the sort below places them ahead of hits further along the sweep.
    if (all)
        for (const btCollisionObject* o : skip) {
            RaycastHit r;
            r.collider = detail::ColliderOf(o);
            r.point = origin;
            r.normal = -dir;
            out.push_back(r);
        }
    std::sort(out.begin(), out.end(), ByDistance);
}

// Common path of the Overlap and Check forms. A non-finite position leaves `out` empty; otherwise
// the result is ordered by instance ID.
void OverlapCore(const btConvexShape& shape, const btTransform& pose, int layerMask,
                 QueryTriggerInteraction q, std::vector<Collider*>& out) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.PrepareQuery();
    if (!detail::Finite(detail::FromBt(pose.getOrigin()))) return;
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
    probe.setWorldTransform(pose);
    auto& contacts = ContactScratch();
    detail::ContactQuery(sys.world(), probe, MakeFilter(layerMask, q), 0.0f, contacts);
    for (const auto& c : contacts)
        out.push_back(detail::ColliderOf(c.object));
    std::sort(out.begin(), out.end(), ById);
}

// Copies the leading entries: 5 hits into a span of 3 writes the first 3 and returns 3, so a full
// span can mean that more were found. Entries past the returned count keep their old contents.
template <class T>
int CopyOut(const std::vector<T>& all, std::span<T> results) {
    const size_t n = std::min(all.size(), results.size());
    std::copy_n(all.begin(), n, results.begin());
    return static_cast<int>(n);
}

// Relies on the list being sorted already, so that the front is the nearest hit. On a miss `hit`
// is left as it was.
bool First(const std::vector<RaycastHit>& hits, RaycastHit& hit) {
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

// Signs are dropped and each axis is widened on its own: (2, 0, -1) becomes (2, 0.0001, 1).
btBoxShape BoxShape(Vec3 halfExtents) {
    Vec3 h = detail::Abs(halfExtents);
    return btBoxShape(detail::ToBt(
        {std::max(h.x, kMinCastSize), std::max(h.y, kMinCastSize), std::max(h.z, kMinCastSize)}));
}

}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QTI trigger) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, trigger);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QTI trigger) {
    std::vector<RaycastHit> hits;
    RayCore(origin, direction, maxDistance, layerMask, trigger, false, hits);
    return First(hits, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            int layerMask, QTI trigger) {
    std::vector<RaycastHit> hits;
    RayCore(origin, direction, maxDistance, layerMask, trigger, true, hits);
    return hits;
}

// The full multi-hit search runs first, so the size of the span limits what is written, not the
// work done.
int Physics::RaycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QTI trigger) {
    return CopyOut(RaycastAll(origin, direction, maxDistance, layerMask, trigger), results);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QTI trigger) {
    // The negated comparison refuses NaN along with negative radii; `radius < 0` would let NaN
    // through.
    if (!(radius >= 0.0f)) return false;
    btSphereShape shape(std::max(radius, kMinCastSize));
    std::vector<RaycastHit> hits;
    CastCore(shape, origin, Quat::Identity(), direction, maxDistance, layerMask, trigger, false,
             hits);
    return First(hits, hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                               float maxDistance, int layerMask, QTI trigger) {
    std::vector<RaycastHit> hits;
    if (!(radius >= 0.0f)) return hits;
    btSphereShape shape(std::max(radius, kMinCastSize));
    CastCore(shape, origin, Quat::Identity(), direction, maxDistance, layerMask, trigger, true,
             hits);
    return hits;
}

int Physics::SphereCastNonAlloc(Vec3 origin, float radius, Vec3 direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask,
                                QTI trigger) {
    return CopyOut(SphereCastAll(origin, radius, direction, maxDistance, layerMask, trigger),
                   results);
}

bool Physics::BoxCast(Vec3 center, Vec3 halfExtents, Vec3 direction, RaycastHit& hit,
                      Quat orientation, float maxDistance, int layerMask, QTI trigger) {
    btBoxShape shape = BoxShape(halfExtents);
    std::vector<RaycastHit> hits;
    // The orientation is normalised here, so the caller's quaternion need not have unit length.
    CastCore(shape, center, orientation.Normalized(), direction, maxDistance, layerMask, trigger,
             false, hits);
    return First(hits, hit);
}

std::vector<RaycastHit> Physics::BoxCastAll(Vec3 center, Vec3 halfExtents, Vec3 direction,
                                            Quat orientation, float maxDistance, int layerMask,
                                            QTI trigger) {
    btBoxShape shape = BoxShape(halfExtents);
    std::vector<RaycastHit> hits;
    CastCore(shape, center, orientation.Normalized(), direction, maxDistance, layerMask, trigger,
             true, hits);
    return hits;
}

int Physics::BoxCastNonAlloc(Vec3 center, Vec3 halfExtents, Vec3 direction,
                             std::span<RaycastHit> results, Quat orientation, float maxDistance,
                             int layerMask, QTI trigger) {
    return CopyOut(
        BoxCastAll(center, halfExtents, direction, orientation, maxDistance, layerMask, trigger),
        results);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 position, float radius, int layerMask,
                                              QTI trigger) {
    std::vector<Collider*> out;
    // CheckSphere reads this empty list as no overlap.
    if (!(radius >= 0.0f)) return out;
    btSphereShape shape(std::max(radius, kMinCastSize));
    OverlapCore(shape, btTransform(btQuaternion::getIdentity(), detail::ToBt(position)), layerMask,
                trigger, out);
    return out;
}

int Physics::OverlapSphereNonAlloc(Vec3 position, float radius, std::span<Collider*> results,
                                   int layerMask, QTI trigger) {
    return CopyOut(OverlapSphere(position, radius, layerMask, trigger), results);
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation,
                                           int layerMask, QTI trigger) {
    std::vector<Collider*> out;
    btBoxShape shape = BoxShape(halfExtents);
    OverlapCore(shape, detail::ToBt(center, orientation.Normalized()), layerMask, trigger, out);
    return out;
}

int Physics::OverlapBoxNonAlloc(Vec3 center, Vec3 halfExtents, std::span<Collider*> results,
                                Quat orientation, int layerMask, QTI trigger) {
    return CopyOut(OverlapBox(center, halfExtents, orientation, layerMask, trigger), results);
}

// Builds the whole overlap list and then asks only whether it is empty.
bool Physics::CheckSphere(Vec3 position, float radius, int layerMask, QTI trigger) {
    return !OverlapSphere(position, radius, layerMask, trigger).empty();
}

bool Physics::CheckBox(Vec3 center, Vec3 halfExtents, Quat orientation, int layerMask,
                       QTI trigger) {
    return !OverlapBox(center, halfExtents, orientation, layerMask, trigger).empty();
}

// Reads each registered collider whether its transform changed or not, so it also picks up edited
// fields that the sync before a query can pass over.
void Physics::SyncTransforms() {
    PhysicsSystem::Get().SyncAll();
}
bool Physics::autoSyncTransforms() {
    return PhysicsSystem::Get().autoSyncTransforms;
}
void Physics::SetAutoSyncTransforms(bool value) {
    PhysicsSystem::Get().autoSyncTransforms = value;
}
bool Physics::queriesHitTriggers() {
    return PhysicsSystem::Get().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool value) {
    PhysicsSystem::Get().queriesHitTriggers = value;
}

// The range is checked here because SetLayerCollision wraps its arguments with & 31: layer 32
// would otherwise quietly change layer 0. The matrix stores which layers do collide, hence the
// negation.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("IgnoreLayerCollision: layers must be 0 to 31 (" + std::to_string(layer1) +
                   ", " + std::to_string(layer2) + ")");
        return;
    }
    PhysicsSystem::Get().SetLayerCollision(layer1, layer2, !ignore);
}

// One direction is enough to read, because SetLayerCollision writes both.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return !(PhysicsSystem::Get().LayerCollisionMask(layer1) & (1u << (layer2 & 31)));
}

// A missing key leaves its setting alone, and pairs are only added to the ignored ones, so
// settings applied twice build on each other. A wrong type for queriesHitTriggers does not stop
// the layer pairs from being read.
void Physics::ApplySettings(const Json& settings) {
    if (!settings.is_object()) {
        Log::Error(std::string(kSettingsError) + "expected an object");
        return;
    }
    if (auto it = settings.find("queriesHitTriggers"); it != settings.end()) {
        if (it->is_boolean())
            SetQueriesHitTriggers(it->get<bool>());
        else
            Log::Error(std::string(kSettingsError) + "'queriesHitTriggers' must be a bool");
    }
    auto it = settings.find("ignoreLayerCollisions");
    if (it == settings.end()) return;
    if (!it->is_array()) {
        Log::Error(std::string(kSettingsError) +
                   "'ignoreLayerCollisions' must be a list of name pairs");
        return;
    }
    // Entries stand alone: a bad one is logged and the loop goes on. The size is tested before
    // indexing, so pair[1] is read only when it exists.
    for (const Json& pair : *it) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            Log::Error(std::string(kSettingsError) + "'ignoreLayerCollisions' entry " +
                       pair.dump() + " is not a pair of layer names");
            continue;
        }
        const int a = Layers::NameToLayer(pair[0].get<std::string>());
        const int b = Layers::NameToLayer(pair[1].get<std::string>());
        if (a < 0 || b < 0) {
            Log::Error(std::string(kSettingsError) + "unknown layer in " + pair.dump());
            continue;
        }
        IgnoreLayerCollision(a, b, true);
    }
}

void Physics::AppendStaticGeometry(std::vector<Vec3>& verts, std::vector<int>& indices,
                                   int layerMask) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    // Syncs first, because a sync can add colliders to the world or take them out, and isInWorld
    // is tested below.
    sys.PrepareQuery();
    std::vector<Collider*> list = sys.colliders();
    // Sorts a copy. The registry's order shifts when a collider is removed, while sorting by ID
    // gives the same triangle order for the same set of colliders.
    std::sort(list.begin(), list.end(), ById);
    for (Collider* c : list) {
        if (!c->isInWorld() || c->isTrigger) continue;
        // A collider on layer 3 passes only if bit 3 of the mask (value 8) is set.
        if (!(static_cast<uint32_t>(layerMask) & (1u << c->gameObject()->layer()))) continue;
        if (c->attachedRigidbody() || c->GetComponentInParent<CharacterController>()) continue;
        c->AppendWorldTriangles(verts, indices);
    }
}

}  // namespace eng
