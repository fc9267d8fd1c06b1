#pragma once

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

class PlayerGraphicRoot;

// Computes the player camera's pose from the model's smoothed pose: the authored offset (this
// object's local position and rotation), an automatic pitch when the mouse faces uphill, the
// model's tilt followed only when it is large, and a manual orbit by a horizontal drag that
// returns to behind the mouse while the joystick is used. Applying the pose is PlayerCamera's.
class PlayerCameraPivot : public eng::Component {
  public:
    // Authored.
    float autoPitchLimit = 50.0f;
    float autoPitchMultiplier = 0.5f;
    float rollFollowMultiplier = 1.0f;
    float tiltToleranceAngle = 10.0f;
    float tiltWeightFollowRate = 10.0f;
    float manualOrbitSpeed = 10.0f;
    float manualOrbitRestoreRate = 2.0f;

    void UpdatePose();

    float ManualOrbitAngle() const { return manualOrbitAngle_; }
    // Wraps once into [-180, 180].
    void SetManualOrbitAngle(float value);
    float AutoPitchAngle() const { return autoPitchAngle_; }
    float CurrentTiltWeight() const { return currentTiltWeight_; }
    eng::Vec3 CameraPosition() const { return position_; }
    eng::Quat CameraRotation() const { return rotation_; }
    eng::Vec3 OrbitCenterPosition() const { return orbitCenterPosition_; }

    // The horizontal drag since the previous pose in pixels: the first touch's, else the mouse's
    // while its left button stays held (a mouse drag is the desktop's finger drag).
    float PointerDragX();

  private:
    eng::Quat BaseRotation(eng::Quat modelRotation, float dt);
    void ApplyRotationAboutCenter(float degrees, eng::Vec3 axis);
    void UpdateManualOrbit(float dt);
    PlayerGraphicRoot* GraphicRoot();

    PlayerGraphicRoot* graphicRoot_ = nullptr;
    float autoPitchAngle_ = 0.0f;
    float manualOrbitAngle_ = 0.0f;
    eng::Vec3 position_{};
    eng::Quat rotation_{};
    eng::Vec3 orbitCenterPosition_{};
    eng::Vec3 playerUp_ = eng::Vec3::Up();
    eng::Vec3 playerForward_ = eng::Vec3::Forward();
    eng::Vec3 playerRight_ = eng::Vec3::Right();
    float currentTiltWeight_ = 0.0f;
    float tiltWeightVelocity_ = 0.0f;
    bool isTiltWeightInitialized_ = false;
    eng::Vec2 prevPointerPos_{};
    bool isPointerDown_ = false;
    int prevFingerId_ = -1;
};
