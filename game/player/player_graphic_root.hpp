#pragma once

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

#include "engine/scene/object.hpp"

// Draws the mouse model a little behind the physical body: the movement hands it the body's pose
// every frame (SetTargetPose, UpdateCurrentPose) and it smooths the position and heading and lets
// the tilt follow through a critically damped spring; in the forest the model never rolls
// sideways. Snap places the model exactly on the given pose with no lag.
class PlayerGraphicRoot : public eng::Component {
  public:
    // Authored.
    float positionLerpRate = 20.0f;
    float horizontalRotationLerpRate = 999.0f;
    float tiltRotationSpringFreq = 12.0f;
    eng::Ref<eng::Transform> graphicRoot;    // moved to the smoothed pose
    eng::Ref<eng::Transform> graphicAnchor;  // optional, carried along at a fixed offset
    eng::Ref<eng::Transform> particlesRoot;  // where the mouse's effects are placed

    void Awake() override;

    void SetTargetPose(eng::Vec3 nextPosition, eng::Quat nextRotation);
    void SetTargetRotation(eng::Quat nextRotation);
    void UpdateCurrentPose(float deltaTime);
    void Snap(eng::Vec3 nextPosition, eng::Quat nextRotation);

    eng::Vec3 Position() const { return position_; }
    eng::Quat Rotation() const { return rotation_; }
    eng::Vec3 Up() const { return (rotation_ * eng::Vec3::Up()).Normalized(); }
    eng::Vec3 Forward() const { return (rotation_ * eng::Vec3::Forward()).Normalized(); }
    eng::Vec3 TargetUp() const { return (targetRotation_ * eng::Vec3::Up()).Normalized(); }
    bool IsRollConstrained() const;
    eng::Transform* GraphicRoot() const { return graphicRoot.Get(); }

    // rotation = tilt x heading, the heading a pure turn about world up.
    static void SplitRotation(eng::Quat rotation, eng::Quat& heading, eng::Quat& tilt);

  private:
    void Resolve();
    void UpdateTilt(float deltaTime);
    void RemoveRoll();
    void PlaceModel();

    bool resolved_ = false;
    eng::Vec3 targetPosition_{};
    eng::Quat targetRotation_{};
    eng::Quat targetHorizontalRotation_{};
    eng::Quat targetTiltRotation_{};
    eng::Vec3 position_{};
    eng::Quat horizontalRotation_{};
    eng::Quat tiltRotation_{};
    eng::Quat rotation_{};
    eng::Vec3 tiltUp_ = eng::Vec3::Up();
    eng::Vec3 tiltUpVelocity_{};
    eng::Vec3 graphicOffset_{};
    eng::Vec3 graphicAnchorOffset_{};
};
