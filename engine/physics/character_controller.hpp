#pragma once

#include "engine/core/signal.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_types.hpp"

namespace eng {

class CharacterController;

// One contact made while a character controller moved.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vec3 point{};
    Vec3 normal{};         // on the touched collider, pointing at the controller
    Vec3 moveDirection{};  // direction of the part of the move that touched
    float moveLength = 0;  // distance moved along it before the touch

    GameObject* gameObject() const;
    Transform* transform() const;
};

// An upright capsule moved by Move(motion) through the static world: it slides along walls,
// walks up slopes no steeper than `slopeLimit`, climbs steps up to `stepOffset`, and keeps
// `skinWidth` of space to the surfaces it touches. The capsule never rotates with its object.
// Triggers and colliders on layers that do not collide with the controller's layer are passed
// through; so are the controller's own object and children, and controllers that do not
// detect collisions. The controller is itself a collider: queries, triggers and other
// controllers see it.
class CharacterController final : public Collider {
  public:
    Vec3 center{};
    float radius = 0.5f;
    float height = 2.0f;       // full height including both caps
    float slopeLimit = 45.0f;  // degrees from world up
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.0f;  // shorter moves are ignored
    bool detectCollisions = true;  // other controllers are blocked by this one

    // Moves by `motion` (world units) and returns the sides touched during the move.
    CollisionFlags Move(Vec3 motion);
    bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return collisionFlags_; }
    // The displacement of the last move divided by the frame time.
    Vec3 velocity() const { return velocity_; }
    // The capsule's centre in world space.
    Vec3 WorldCenter() const;

    // Raised during Move for every contact, after the object has been moved.
    Signal<const ControllerColliderHit&> controllerColliderHit;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    bool BuildShape(detail::ColliderBody& body, Vec3 scale) override;
    bool ShapeChanged() const override {
        return center != builtCenter_ || radius != builtRadius_ || height != builtHeight_;
    }
    void AppendLocalTriangles(std::vector<Vec3>&, std::vector<int>&) const override {}
    bool KeepsUpright() const override { return true; }

  private:
    void ValidateMotionFields();

    CollisionFlags collisionFlags_ = CollisionFlags::None;
    Vec3 velocity_{};
    Vec3 builtCenter_{};
    float builtRadius_ = -1.0f;
    float builtHeight_ = -1.0f;
    bool warnedInactive_ = false;
};

}  // namespace eng
