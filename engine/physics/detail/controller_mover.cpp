/*
 * Moves a controller's shape by repeated sweeps instead of simulated forces. Move first pushes the
 * centre out of anything it overlaps, then hands the motion to Attempt, which runs the vertical
 * and sideways passes in order. Each pass calls Sweep, which advances the shared centre by
 * reference, and then records what was struck. A rejected attempt must therefore restore both the
 * centre and the hit list before the motion is tried again.
 */
#include "engine/physics/detail/controller_mover.hpp"

#include <cmath>

#include "engine/physics/detail/bullet_math.hpp"

namespace eng::detail {
namespace {
constexpr int kMaxSlides = 4;
constexpr int kMaxDepenetration = 4;
constexpr float kTiny = 1e-6f;
constexpr float kPushMargin = 1e-4f;
}  // namespace

bool ControllerMover::Walkable(Vec3 n) const {
    // The small tolerance keeps a slope lying exactly at the limit walkable despite rounding in
    // the angle.
    return Angle(n, Vec3::Up()) <= s_.slopeLimit + 1e-3f;
}

void ControllerMover::Record(const Step& s, Vec3 dir, std::vector<MoverHit>& hits) const {
    hits.push_back({s.object, s.point, s.normal, dir, s.moved});
}

ControllerMover::Step ControllerMover::Sweep(Vec3& center, Vec3 dir, float dist) {
    Step out;
    // Cast a little past the move so that a surface within the skin counts as touched.
    const float castLength = dist + 2.0f * s_.skinWidth;
    const auto* shape = static_cast<const btConvexShape*>(s_.self->getCollisionShape());
    const btTransform from(btQuaternion::getIdentity(), ToBt(center));
    const btTransform to(btQuaternion::getIdentity(), ToBt(center + dir * castLength));
    const btVector3 moveDir = ToBt(dir);
    std::vector<ShapeHit> hits;
    SweepQuery(*s_.world, *shape, from, to, s_.filter, false, hits, &moveDir);
    if (hits.empty()) {
        out.moved = dist;
        center += dir * dist;
        return out;
    }
    const ShapeHit& h = hits.front();
    out.hit = true;
    // Stops one skin width short of the surface, never moving backwards or beyond the request.
    // With dist 1 and skin 0.08 the cast is 1.16 long; a hit at fraction 0.5 gives 0.58 - 0.08 =
    // 0.5. A surface just past the end can thus report a hit although the whole distance was
    // covered.
    out.moved = std::clamp(h.fraction * castLength - s_.skinWidth, 0.0f, dist);
    out.normal = FromBt(h.normal);
    out.point = FromBt(h.point);
    out.object = h.object;
    center += dir * out.moved;
    return out;
}

void ControllerMover::Depenetrate(Vec3& center) {
    std::vector<Contact> contacts;
    // The contact query works on the controller's own object, so that object is moved to the trial
    // centre for each round and put back at the end, whichever way the loop finishes.
    const btTransform saved = s_.self->getWorldTransform();
    for (int i = 0; i < kMaxDepenetration; ++i) {
        s_.self->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        contacts.clear();
        ContactQuery(*s_.world, *s_.self, s_.filter, -kPushMargin, contacts);
        const Contact* deepest = nullptr;
        for (const Contact& c : contacts)
            if (!deepest || c.distance < deepest->distance) deepest = &c;
        if (!deepest) break;
        // Only the deepest contact is resolved per round, because leaving it may change the
        // others. A distance of -0.05 moves the centre 0.0501 along the normal.
        center += FromBt(deepest->normal) * (-deepest->distance + kPushMargin);
    }
    s_.self->setWorldTransform(saved);
}

CollisionFlags ControllerMover::SidePass(Vec3& center, Vec3 motion, std::vector<MoverHit>& hits) {
    CollisionFlags flags = CollisionFlags::None;
    const Vec3 firstDir = motion.Normalized();
    Vec3 remaining = motion;
    Vec3 prevNormal{};
    bool hasPrev = false;
    for (int i = 0; i < kMaxSlides; ++i) {
        const float len = remaining.Length();
        if (len < kTiny) break;
        const Vec3 dir = remaining / len;
        const Step s = Sweep(center, dir, len);
        if (!s.hit) break;
        Record(s, dir, hits);
        flags |= CollisionFlags::Sides;
        Vec3 n = s.normal;
        if (!Walkable(n)) {
            // Too steep to walk up: a wall, slid along horizontally.
            n.y = 0;
            // A surface facing almost straight down has no horizontal direction left to slide
            // along, so the pass ends.
            if (n.SqrLength() < 1e-8f) break;
            n = n.Normalized();
        }
        const Vec3 left = dir * (len - s.moved);
        // Removes the part of the motion that runs into the surface. On a walkable slope the
        // normal keeps its height, so the slide climbs: left (1, 0, 0) against normal (-0.6, 0.8,
        // 0) becomes (0.64, 0.48, 0).
        Vec3 slide = left - n * Dot(left, n);
        if (hasPrev && Dot(slide, prevNormal) < -kTiny) {
            // Pushed back into the previous surface: follow the crease between the two.
            Vec3 crease = Cross(prevNormal, n).Normalized();
            // The crease direction enters twice, so its sign does not matter: the slide follows
            // whichever way the leftover motion points.
            slide = crease * Dot(left, crease);
        }
        // Stops once a slide no longer gains ground in the requested direction, which prevents
        // jittering back and forth in a corner.
        if (Dot(slide, firstDir) <= kTiny) break;
        remaining = slide;
        prevNormal = n;
        hasPrev = true;
    }
    return flags;
}

CollisionFlags ControllerMover::DownPass(Vec3& center, float dist, std::vector<MoverHit>& hits,
                                         bool& steepLanding) {
    CollisionFlags flags = CollisionFlags::None;
    Vec3 remaining = Vec3::Down() * dist;
    steepLanding = false;
    for (int i = 0; i < kMaxSlides; ++i) {
        const float len = remaining.Length();
        if (len < kTiny) break;
        const Vec3 dir = remaining / len;
        const Step s = Sweep(center, dir, len);
        if (!s.hit) break;
        Record(s, dir, hits);
        flags |= CollisionFlags::Below;
        // Holds the verdict on the last surface struck; it stays set if a later slide meets
        // nothing.
        steepLanding = !Walkable(s.normal);
        if (!steepLanding) break;
        // Too steep to stand on: slide down along it.
        const Vec3 left = dir * (len - s.moved);
        const Vec3 slide = left - s.normal * Dot(left, s.normal);
        if (slide.y > -kTiny) break;
        remaining = slide;
    }
    return flags;
}

CollisionFlags ControllerMover::Attempt(Vec3& center, Vec3 motion, bool useStep,
                                        std::vector<MoverHit>& hits, bool& steepLanding) {
    CollisionFlags flags = CollisionFlags::None;
    const float rise = std::max(0.0f, motion.y), fall = std::max(0.0f, -motion.y);
    const Vec3 side{motion.x, 0.0f, motion.z};
    const bool sideways = side.SqrLength() > kTiny * kTiny;
    // Motion without a sideways part gets no step lift, so standing still or falling does not bob
    // the controller up and down.
    const float lift = useStep && sideways ? s_.stepOffset : 0.0f;
    float risen = 0;
    if (rise + lift > kTiny) {
        const Step s = Sweep(center, Vec3::Up(), rise + lift);
        risen = s.moved;
        if (s.hit) {
            Record(s, Vec3::Up(), hits);
            // Only a shortened rise of the motion itself counts as hitting the ceiling. With rise
            // 0.1 and lift 0.3, stopping at 0.25 sets no flag and leaves 0.15 of lift for the down
            // pass to take back.
            if (rise > 0 && risen < rise - 1e-5f) flags |= CollisionFlags::Above;
        }
    }
    const float liftUsed = std::max(0.0f, risen - rise);
    if (sideways) flags |= SidePass(center, side, hits);
    steepLanding = false;
    if (liftUsed + fall > kTiny) flags |= DownPass(center, liftUsed + fall, hits, steepLanding);
    return flags;
}

CollisionFlags ControllerMover::Move(Vec3& center, Vec3 motion, std::vector<MoverHit>& hits) {
    Depenetrate(center);
    // Taken after the push out of overlaps, so a second attempt does not start inside a surface
    // that was just left.
    const Vec3 start = center;
    bool steep = false;
    CollisionFlags flags = Attempt(center, motion, true, hits, steep);
    if (steep && s_.stepOffset > 0 && center.y > start.y + std::max(0.0f, motion.y) + 1e-4f) {
        // The step lift put the capsule onto a surface too steep to climb.
        center = start;
        // Hits from the abandoned attempt must not reach the caller, since that path was not
        // taken.
        hits.clear();
        flags = Attempt(center, motion, false, hits, steep);
    }
    return flags;
}

}  // namespace eng::detail
