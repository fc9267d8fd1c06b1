#pragma once

#include "engine/core/math.hpp"

namespace eng {
class Transform;
}

// The pose of an item template's spawn joint relative to the item, so that an item can be
// placed with its joint exactly on a given pose.
class ItemJoint {
  public:
    struct Pose {
        eng::Vec3 position{};
        eng::Quat rotation{};
    };

    ItemJoint() = default;
    // Captures the joint's local position and rotation.
    explicit ItemJoint(const eng::Transform& joint);

    eng::Vec3 localPosition{};
    eng::Quat localRotation{};

    // The item pose that puts the joint on `jointPose`, for an item of scale `itemScale`.
    Pose CalculateItemPose(const Pose& jointPose, eng::Vec3 itemScale) const;
};
