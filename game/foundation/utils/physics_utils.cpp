/*
 * Finds where a point or a box touches the nearest accepted collider on a line centred on an
 * origin. Both public calls describe their shape in a Cast and go through Attach, which fills a
 * hit buffer from the physics engine, lets Nearest pick one hit and turns it into a position.
 * Queries share one global buffer, which Nearest leaves empty for the next one.
 */
#include "game/foundation/utils/physics_utils.hpp"

#include <span>

#include "engine/physics/physics.hpp"

namespace Tolmek {

using eng::RaycastHit;
using eng::Vec3;

namespace {
// The shared buffer, and whether a query is scanning it. A predicate that starts another attach
// query gets a buffer of its own on the stack instead of overwriting the one being scanned.
std::array<RaycastHit, PhysicsUtils::kHitBufferSize> g_buffer;
bool g_bufferInUse = false;
}  // namespace

PhysicsUtils::AttachResult PhysicsUtils::AttachPoint(Vec3 origin, Vec3 axis, float maxDistance,
                                                     int layerMask,
                                                     const HitPredicate& hitPredicate) {
    return Attach(Cast{}, origin, axis, maxDistance, layerMask, hitPredicate);
}

PhysicsUtils::AttachResult PhysicsUtils::AttachBox(Vec3 origin, Vec3 extents, eng::Quat orientation,
                                                   Vec3 direction, float maxDistance, int layerMask,
                                                   const HitPredicate& hitPredicate) {
    return Attach(Cast{CastShape::Box, extents, orientation}, origin, direction, maxDistance,
                  layerMask, hitPredicate);
}

PhysicsUtils::AttachResult PhysicsUtils::Attach(const Cast& cast, Vec3 origin, Vec3 axis,
                                                float maxDistance, int layerMask,
                                                const HitPredicate& hitPredicate) {
    const Vec3 dir = axis.Normalized();
    const float half = maxDistance / 2;
    // Starting half the length behind the origin makes a single cast cover both sides: with
    // maxDistance 10 it starts 5 behind and ends 5 ahead.
    const Vec3 start = origin - dir * half;

    HitBuffer local;
    const bool shared = !g_bufferInUse;
    HitBuffer& buffer = shared ? g_buffer : local;
    if (shared) g_bufferInUse = true;
    const std::span<RaycastHit> hits(buffer);
    const int count = cast.shape == CastShape::Ray
                          ? eng::Physics::RaycastNonAlloc(start, dir, hits, maxDistance, layerMask)
                          : eng::Physics::BoxCastNonAlloc(start, cast.extents, dir, hits,
                                                          cast.orientation, maxDistance, layerMask);
    RaycastHit held;
    const bool found = Nearest(buffer, count, origin, hitPredicate, held);
    if (shared) g_bufferInUse = false;

    if (!found) return {false, origin, RaycastHit{}};
    if (cast.shape == CastShape::Ray) return {true, held.point, held};
    // The hit distance counts from the start of the cast, so half is taken off to measure from the
    // origin: distance 7 with half 5 puts the centre 2 along the axis.
    return {true, origin + dir * (held.distance - half), held};
}

bool PhysicsUtils::Nearest(HitBuffer& buffer, int count, Vec3 origin,
                           const HitPredicate& hitPredicate, RaycastHit& held) {
    bool found = false;
    if (count > 0) {
        float heldDistance = 0;
        for (const RaycastHit& candidate : buffer) {
            if (!candidate.collider) continue;
            const float d = (candidate.point - origin).SqrLength();
            // The strict comparison keeps the earlier hit on a tie. Testing distance first also
            // means the predicate runs only for hits that would replace the held one.
            if (found && !(d < heldDistance)) continue;
            if (hitPredicate && !hitPredicate(candidate)) continue;
            held = candidate;
            heldDistance = d;
            found = true;
        }
    }
    // The scan covers the whole buffer and tells unused entries by their null collider, so hits
    // left here would be taken for results of the next query.
    buffer.fill(RaycastHit{});
    return found;
}

}  // namespace Tolmek
