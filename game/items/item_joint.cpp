/*
 * Works back from a wanted joint pose to the item pose by undoing the joint's local rotation and
 * scaled offset.
 */
#include "game/items/item_joint.hpp"

#include "engine/scene/transform.hpp"

ItemJoint::ItemJoint(const eng::Transform& joint)
    : localPosition(joint.localPosition()), localRotation(joint.localRotation()) {}

ItemJoint::Pose ItemJoint::CalculateItemPose(const Pose& jointPose, eng::Vec3 itemScale) const {
    Pose pose;
    pose.rotation = jointPose.rotation * localRotation.Inverse();
    const eng::Vec3 scaled{localPosition.x * itemScale.x, localPosition.y * itemScale.y,
                           localPosition.z * itemScale.z};
    // Without rotation, an offset of 1 upwards at scale 0.5 and a joint wanted at height 3 put the
    // item at 3 - 0.5 = 2.5.
    pose.position = jointPose.position - pose.rotation * scaled;
    return pose;
}
