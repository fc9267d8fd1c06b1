#pragma once

// Filtered Bullet queries shared by the Physics API and the character controller (internal).

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {
class Collider;
class CharacterController;
}  // namespace eng

namespace eng::detail {

// Which colliders a query sees.
struct QueryFilter {
    uint32_t layerMask = ~0u;
    bool hitTriggers = true;
    // A controller moving: skips itself and its children, colliders on layers its layer does
    // not collide with, and controllers that do not detect collisions.
    const CharacterController* mover = nullptr;
    // Colliders to skip (sorted).
    const std::vector<const btCollisionObject*>* skip = nullptr;

    bool Accept(const btCollisionObject* o) const;
};

Collider* ColliderOf(const btCollisionObject* o);

struct ShapeHit {
    const btCollisionObject* object = nullptr;
    float fraction = 1.0f;
    btVector3 normal{0, 0, 0};  // on the hit collider, pointing back along the cast
    btVector3 point{0, 0, 0};
    int triangle = -1;
};

// A ray; `all` keeps the nearest hit of every collider, else only the nearest hit.
void RayQuery(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
              const QueryFilter& filter, bool all, std::vector<ShapeHit>& out);
// A convex sweep without rotation change; same `all` rule. With `moveDir`, hits whose normal
// does not face against it (grazing or moving away) are ignored.
void SweepQuery(const btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                const btTransform& to, const QueryFilter& filter, bool all,
                std::vector<ShapeHit>& out, const btVector3* moveDir = nullptr);

struct Contact {
    const btCollisionObject* object = nullptr;
    btVector3 normal{0, 0, 0};  // pushes the query shape out of the collider
    float distance = 0.0f;      // negative: penetration depth
};
// Colliders the shape of `query` penetrates (distance <= `maxDistance`), the deepest contact of
// each, in the order Bullet visits them.
void ContactQuery(btCollisionWorld& world, btCollisionObject& query, const QueryFilter& filter,
                  float maxDistance, std::vector<Contact>& out);
// Whether two colliders' shapes overlap.
bool PairOverlaps(btCollisionWorld& world, btCollisionObject& a, btCollisionObject& b);

// The longest distance worth casting from `origin`: to the far side of the world's bounds.
float ClampCastDistance(const btCollisionWorld& world, const btVector3& origin, float maxDistance);

}  // namespace eng::detail
