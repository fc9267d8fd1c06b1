/*
 * Moves a capsule through the physics world on request and reports what it touched. Move brings
 * the world up to date, lets a mover work out the new centre, shifts the object by the difference
 * and syncs the body. Only then are contacts raised, so handlers see the final position, flags and
 * velocity. The flags and velocity persist until the next move that is carried out.
 */
#include "engine/physics/character_controller.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/collider_body.hpp"
#include "engine/physics/detail/controller_mover.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"

namespace eng {
namespace {
constexpr const char* kMoveInactive = "CharacterController.Move called on an inactive controller";
}

GameObject* ControllerColliderHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}
Transform* ControllerColliderHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

void CharacterController::OnEnable() {
    PhysicsSystem::Get().HierarchyChanged();
    Collider::OnEnable();
}

void CharacterController::OnDisable() {
    PhysicsSystem::Get().HierarchyChanged();
    Collider::OnDisable();
}

bool CharacterController::BuildShape(detail::ColliderBody& body, Vec3 scale) {
    CheckNonNegative(radius, "radius");
    CheckNonNegative(height, "height");
    ValidateMotionFields();
    if (!detail::Finite(center)) center = {};
    builtCenter_ = center;
    builtRadius_ = radius;
    builtHeight_ = height;
    const Vec3 s = detail::Abs(scale);
    // The capsule stays upright, so y is always its axis and only x and z can widen it.
    const float r = radius * std::max(s.x, s.z);
    const float cylinder = std::max(0.0f, height * s.y - 2.0f * r);
    body.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    body.offset = btTransform(btQuaternion::getIdentity(), detail::ToBt(Scale(center, scale)));
    return true;
}

void CharacterController::ValidateMotionFields() {
    CheckNonNegative(skinWidth, "skinWidth");
    CheckNonNegative(stepOffset, "stepOffset");
    CheckNonNegative(slopeLimit, "slopeLimit");
    CheckNonNegative(minMoveDistance, "minMoveDistance");
}

// Uses the physics body's position while there is one, otherwise works the centre out from the
// transform.
Vec3 CharacterController::WorldCenter() const {
    if (isInWorld()) return detail::FromBt(body()->object.getWorldTransform().getOrigin());
    const Transform* t = transform();
    return t->position() + t->rotation() * Scale(center, t->lossyScale());
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    if (!isInWorld()) {
        // Logged once per controller, since Move is typically called each frame.
        if (!warnedInactive_)
            Log::Error(std::string(kMoveInactive) + " ('" + transform()->Path() + "')");
        warnedInactive_ = true;
        return CollisionFlags::None;
    }
    sys.PrepareQuery();
    // An ignored move returns the previous flags and leaves the grounded state and velocity as
    // they were. With the default minimum of 0, a zero motion is still carried out.
    if (!detail::Finite(motion) || motion.Length() < minMoveDistance) return collisionFlags_;
    // These fields can change without a shape rebuild, so they are checked on each move too.
    ValidateMotionFields();

    detail::MoverSettings settings;
    settings.world = &sys.world();
    settings.self = &body()->object;
    settings.filter.layerMask = sys.LayerCollisionMask(gameObject()->layer());
    settings.filter.hitTriggers = false;
    settings.filter.mover = this;
    settings.skinWidth = skinWidth;
    settings.stepOffset = stepOffset;
    settings.slopeLimit = slopeLimit;
    detail::ControllerMover mover(settings);

    const Vec3 start = WorldCenter();
    Vec3 end = start;
    std::vector<detail::MoverHit> hits;
    collisionFlags_ = mover.Move(end, motion, hits);
    // The mover works on the capsule's centre, which may be offset from the object, so only the
    // difference is applied.
    const Vec3 delta = end - start;
    transform()->SetPosition(transform()->position() + delta);
    sys.SyncOne(this, false);
    const float dt = Time::deltaTime();
    // Moving 0.1 in a frame of 0.02 s gives 5 per second; a frame time of zero gives zero
    // velocity.
    velocity_ = dt > 0 ? delta / dt : Vec3{};

    if (!hits.empty() && !controllerColliderHit.Empty()) {
        // Handlers may disable or destroy this controller or what it touched.
        std::vector<ObjectTokenPtr> tokens;
        // All tokens are taken before the first handler runs, while every touched collider still
        // exists.
        for (const auto& h : hits)
            tokens.push_back(detail::ColliderOf(h.object)->Token());
        const ObjectTokenPtr self = Token();
        for (size_t i = 0; i < hits.size(); ++i) {
            // Checked anew for each contact, because an earlier handler may have ended either
            // side; the hit's object is not touched before this.
            if (!self->alive || !tokens[i]->alive) continue;
            const auto& h = hits[i];
            ControllerColliderHit e{
                this, detail::ColliderOf(h.object), h.point, h.normal, h.direction, h.length};
            controllerColliderHit.Emit(e);
        }
    }
    return collisionFlags_;
}

}  // namespace eng
