/*
 * Builds the camera pose in a fixed order: a base rotation that keeps or drops the model's tilt,
 * the local offset turned by it, an automatic pitch, then the manual orbit. Both later turns go
 * about the same orbit centre, so they change the view direction but not the distance. The tilt
 * weight, orbit angle and pointer position carry over between calls, so each call to UpdatePose is
 * also a time step.
 */
#include "game/player/player_camera_pivot.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/utils/math_utils.hpp"
#include "game/player/player_graphic_root.hpp"

using eng::Quat;
using eng::Vec3;
using Tolmek::MathUtils;

PlayerGraphicRoot* PlayerCameraPivot::GraphicRoot() {
    if (!graphicRoot_) graphicRoot_ = GetComponentInParent<PlayerGraphicRoot>(true);
    return graphicRoot_;
}

void PlayerCameraPivot::SetManualOrbitAngle(float value) {
    // One turn at most is taken off: 190 becomes -170, but 600 becomes 240 and stays outside the
    // range.
    if (value > 180.0f)
        value -= 360.0f;
    else if (value < -180.0f)
        value += 360.0f;
    manualOrbitAngle_ = value;
}

void PlayerCameraPivot::UpdatePose() {
    PlayerGraphicRoot* root = GraphicRoot();
    const float dt = eng::Time::deltaTime();
    const Quat model = root                    ? root->Rotation()
                       : transform()->parent() ? transform()->parent()->rotation()
                                               : Quat{};
    const Quat b = BaseRotation(model, dt);
    orbitCenterPosition_ = root ? root->Position() : transform()->position();
    playerUp_ = b * Vec3::Up();
    playerForward_ = b * Vec3::Forward();
    position_ = orbitCenterPosition_ + b * transform()->localPosition();
    rotation_ = (b * transform()->localRotation()).Normalized();
    playerRight_ = eng::Cross(playerUp_, playerForward_);
    playerRight_ =
        playerRight_.SqrLength() < 1e-4f ? rotation_ * Vec3::Right() : playerRight_.Normalized();
    // The angle is 90 on level ground. Facing 30 degrees uphill gives 60, so the pitch is 30 * 0.5
    // = 15 degrees; facing downhill gives a negative value, which the clamp turns into 0.
    const float a = eng::Angle(Vec3::Up(), playerForward_);
    autoPitchAngle_ = eng::mathf::Clamp((90.0f - a) * autoPitchMultiplier, 0.0f, autoPitchLimit);
    if (autoPitchAngle_ != 0.0f) ApplyRotationAboutCenter(autoPitchAngle_, playerRight_);
    UpdateManualOrbit(dt);
    if (manualOrbitAngle_ != 0.0f) ApplyRotationAboutCenter(manualOrbitAngle_, playerUp_);
}

void PlayerCameraPivot::ApplyRotationAboutCenter(float degrees, Vec3 axis) {
    const Quat q = Quat::AngleAxis(degrees, axis);
    position_ = orbitCenterPosition_ + q * (position_ - orbitCenterPosition_);
    rotation_ = (q * rotation_).Normalized();
}

Quat PlayerCameraPivot::BaseRotation(Quat q, float dt) {
    const Vec3 modelUp = q * Vec3::Up();
    const float target = eng::Angle(modelUp, Vec3::Up()) >= tiltToleranceAngle ? 1.0f : 0.0f;
    // The first call takes the target at once, so the camera does not swing in from weight 0 when
    // the model starts out tilted.
    if (!isTiltWeightInitialized_) {
        isTiltWeightInitialized_ = true;
        currentTiltWeight_ = target;
        tiltWeightVelocity_ = 0.0f;
    } else {
        MathUtils::SpringStep(currentTiltWeight_, tiltWeightVelocity_, target, tiltWeightFollowRate,
                              dt, 1.0f);
        currentTiltWeight_ = eng::mathf::Clamp01(currentTiltWeight_);
    }
    const float w = currentTiltWeight_;
    if (w >= 0.9999f && rollFollowMultiplier >= 0.9999f) return q;
    // Splits the model's rotation into q = r * p * h: h is the model set upright, p tips its
    // forward to the real one, and r is the roll left over. Weight 0 leaves just h; full weight
    // and full roll give q again, which the early return above hands back directly.
    const Quat h = (Quat::FromToRotation(modelUp, Vec3::Up()) * q).Normalized();
    const Quat p = Quat::FromToRotation(h * Vec3::Forward(), q * Vec3::Forward());
    const Quat r = (q * (p * h).Inverse()).Normalized();
    return (Quat::Slerp(Quat{}, r, w * rollFollowMultiplier) * Quat::Slerp(Quat{}, p, w) * h)
        .Normalized();
}

float PlayerCameraPivot::PointerDragX() {
    const auto& touches = eng::Input::touches();
    if (!touches.empty()) {
        const auto& t = touches.front();
        // A different finger yields 0, because the stored position belongs to another touch and
        // the difference would make the view jump.
        const float d = t.fingerId == prevFingerId_ ? t.position.x - prevPointerPos_.x : 0.0f;
        prevFingerId_ = t.fingerId;
        prevPointerPos_ = t.position;
        isPointerDown_ = false;
        return d;
    }
    prevFingerId_ = -1;
    const bool down = eng::Input::GetMouseButton(0);
    const eng::Vec2 pos = eng::Input::mousePosition();
    const float d = down && isPointerDown_ ? pos.x - prevPointerPos_.x : 0.0f;
    isPointerDown_ = down;
    prevPointerPos_ = pos;
    return d;
}

void PlayerCameraPivot::UpdateManualOrbit(float dt) {
    // Read even while the axes are in use, so the stored pointer position stays current and the
    // orbit does not jump once they return to zero.
    const float d = PointerDragX();
    if (Tolmek::Input::HorAxis() != 0.0f || Tolmek::Input::VertAxis() != 0.0f) {
        SetManualOrbitAngle(
            MathUtils::LerpByExpDecay(manualOrbitAngle_, 0.0f, manualOrbitRestoreRate, dt));
    } else if (d != 0.0f) {
        SetManualOrbitAngle(manualOrbitAngle_ + d * manualOrbitSpeed * dt);
    }
}
