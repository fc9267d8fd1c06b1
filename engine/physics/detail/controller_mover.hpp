#pragma once

// The sweep-based motion of a character controller (internal).

#include <btBulletCollisionCommon.h>

#include <vector>

#include "engine/core/math.hpp"
#include "engine/physics/detail/queries.hpp"
#include "engine/physics/physics_types.hpp"

namespace eng::detail {

struct MoverHit {
    const btCollisionObject* object = nullptr;
    Vec3 point{};
    Vec3 normal{};
    Vec3 direction{};
    float length = 0;
};

struct MoverSettings {
    btCollisionWorld* world = nullptr;
    btCollisionObject* self = nullptr;  // the controller's own object (its shape is swept)
    QueryFilter filter;
    float skinWidth = 0.08f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees
};

// Moves a capsule centre through the world in three passes: up (the motion's rise plus the
// step lift), sideways (collide and slide) and down (the lift back plus the motion's fall,
// sliding off surfaces steeper than the slope limit). A lifted move that ends higher on a
// surface steeper than the limit is redone without the lift, so steep slopes are never
// climbed by stepping.
class ControllerMover {
  public:
    explicit ControllerMover(const MoverSettings& s) : s_(s) {}
    CollisionFlags Move(Vec3& center, Vec3 motion, std::vector<MoverHit>& hits);

  private:
    struct Step {
        bool hit = false;
        float moved = 0;
        Vec3 normal{};
        Vec3 point{};
        const btCollisionObject* object = nullptr;
    };
    Step Sweep(Vec3& center, Vec3 dir, float dist);
    void Depenetrate(Vec3& center);
    bool Walkable(Vec3 n) const;
    CollisionFlags Attempt(Vec3& center, Vec3 motion, bool useStep, std::vector<MoverHit>& hits,
                           bool& steepLanding);
    CollisionFlags SidePass(Vec3& center, Vec3 motion, std::vector<MoverHit>& hits);
    CollisionFlags DownPass(Vec3& center, float dist, std::vector<MoverHit>& hits,
                            bool& steepLanding);
    void Record(const Step& s, Vec3 dir, std::vector<MoverHit>& hits) const;

    MoverSettings s_;
};

}  // namespace eng::detail
