#pragma once

// The Bullet side of one collider (internal to the physics module).

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "engine/core/math.hpp"

namespace eng::detail {

struct ColliderBody {
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    // Shapes and data the main shape refers to (meshes, heightfields).
    std::unique_ptr<btCollisionShape> innerShape;
    std::unique_ptr<btStridingMeshInterface> meshInterface;
    std::vector<float> floats;
    std::vector<int> ints;
    // From the transform's pose to the shape's pose (the collider's centre, a heightfield's
    // recentring).
    btTransform offset = btTransform::getIdentity();
    // Pose and scale at the last sync.
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    bool built = false;     // a valid shape exists
    bool inWorld = false;   // added to the Bullet world
    bool trigger = false;   // trigger flag as applied to the Bullet object
    bool moving = false;    // synced before every query (rigidbodies, controllers)
    bool fresh = false;     // enabled since the last full sync
    bool badPose = false;   // the transform held a non-finite value at the last sync
    uint32_t syncPass = 0;  // the last sync pass that re-read it
    // Changes whenever the shape or its pose does: a trigger pair between two unchanged bodies
    // keeps its last answer.
    uint64_t poseStamp = 0;
    // A listener's broadphase candidates as last queried (those whose box touched its own), and
    // the pose stamp they were taken at (0: none). They hold while its pose is the same and no
    // box around it changed.
    std::vector<const btCollisionObject*> candidates;
    uint64_t candidatesStamp = 0;
};

}  // namespace eng::detail
