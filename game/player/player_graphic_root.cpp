/*
 * Keeps a smoothed pose that trails the target pose and writes it to the model's transforms. The
 * target rotation is split into a heading and a tilt, which are smoothed separately and multiplied
 * back together as tilt times heading. Position and heading decay toward their targets, while the
 * tilt is simulated as a spring on an up vector. Each update smooths the heading before the tilt,
 * because removing roll needs the current heading, and places the model last. The authored offsets
 * have to be recorded before the first placement moves the root.
 */
#include "game/player/player_graphic_root.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/utils/math_utils.hpp"
#include "game/player/player_context.hpp"

using eng::Quat;
using eng::Vec3;
using Tolmek::MathUtils;

void PlayerGraphicRoot::Awake() {
    Resolve();
    // Starts on the component's own pose, so the model doesn't glide in from the origin on the
    // first updates.
    Snap(transform()->position(), transform()->rotation());
}

void PlayerGraphicRoot::Resolve() {
    // The offsets are the authored ones, recorded once the graphic root is known.
    if (resolved_ || !graphicRoot) return;
    // Set only once a root exists, so an unassigned root is tried again at the next placement.
    // Later calls must not measure again, since the root has been moved by then.
    resolved_ = true;
    eng::Transform* root = graphicRoot.Get();
    eng::Transform* anchor = graphicAnchor.Get();
    if (root) graphicOffset_ = root->localPosition();
    if (root && anchor)
        graphicAnchorOffset_ = root->rotation().Inverse() * (anchor->position() - root->position());
}

bool PlayerGraphicRoot::IsRollConstrained() const {
    return PlayerContext::IsInForest();
}

// Turning the rotated up back to world up by the shortest way leaves only the turn about the
// vertical, the heading. The tilt is what remains, so tilt * heading gives the rotation again.
void PlayerGraphicRoot::SplitRotation(Quat rotation, Quat& heading, Quat& tilt) {
    const Vec3 up = rotation * Vec3::Up();
    heading = (Quat::FromToRotation(up, Vec3::Up()) * rotation).Normalized();
    tilt = (rotation * heading.Inverse()).Normalized();
}

void PlayerGraphicRoot::SetTargetPose(Vec3 nextPosition, Quat nextRotation) {
    targetPosition_ = nextPosition;
    SetTargetRotation(nextRotation);
}

void PlayerGraphicRoot::SetTargetRotation(Quat nextRotation) {
    targetRotation_ = nextRotation;
    SplitRotation(nextRotation, targetHorizontalRotation_, targetTiltRotation_);
}

void PlayerGraphicRoot::UpdateCurrentPose(float deltaTime) {
    if (positionLerpRate > 0.0f) {
        // Decaying from 0 to 1 yields a plain blend fraction, which the position and the heading's
        // slerp can both use. A rate of zero or less follows the target with no lag.
        const float t = MathUtils::LerpByExpDecay(0.0f, 1.0f, positionLerpRate, deltaTime);
        position_ = eng::LerpUnclamped(position_, targetPosition_, t);
    } else {
        position_ = targetPosition_;
    }
    if (horizontalRotationLerpRate > 0.0f) {
        const float t =
            MathUtils::LerpByExpDecay(0.0f, 1.0f, horizontalRotationLerpRate, deltaTime);
        horizontalRotation_ = Quat::Slerp(horizontalRotation_, targetHorizontalRotation_, t);
    } else {
        horizontalRotation_ = targetHorizontalRotation_;
    }
    UpdateTilt(deltaTime);
    rotation_ = (tiltRotation_ * horizontalRotation_).Normalized();
    PlaceModel();
}

void PlayerGraphicRoot::UpdateTilt(float deltaTime) {
    const Vec3 targetUp = TargetUp();
    if (tiltRotationSpringFreq <= 0.0f) {
        // With no spring the target is taken as it is. The velocity is cleared so that a spring
        // enabled later doesn't start with old motion.
        tiltUp_ = targetUp;
        tiltRotation_ = targetTiltRotation_;
        tiltUpVelocity_ = {};
        return;
    }
    MathUtils::SpringStep(tiltUp_, tiltUpVelocity_, targetUp, tiltRotationSpringFreq, deltaTime,
                          1.0f);
    // The spring moves the vector freely, so its length drifts and must be brought back to 1.
    // Below a length of 0.01 it has no reliable direction, and the target is used.
    tiltUp_ = tiltUp_.SqrLength() < 1e-4f ? targetUp : tiltUp_.Normalized();
    if (IsRollConstrained()) RemoveRoll();
    tiltRotation_ = Quat::FromToRotation(Vec3::Up(), tiltUp_);
}

// Takes out the sideways part of the up vector, leaving pitch along the heading. With f = (0, 0,
// 1) the side axis is the x axis, so an up of (0.6, 0.8, 0) becomes (0, 0.8, 0) and then (0, 1,
// 0).
void PlayerGraphicRoot::RemoveRoll() {
    Vec3 f = horizontalRotation_ * Vec3::Forward();
    f.y = 0.0f;
    // A heading that points almost straight up or down has no side axis, so the tilt is left
    // alone.
    if (f.SqrLength() < 1e-4f) return;
    f = f.Normalized();
    const Vec3 n = eng::Cross(Vec3::Up(), f);
    tiltUp_ -= n * eng::Dot(tiltUp_, n);
    tiltUp_ = tiltUp_.SqrLength() < 1e-4f ? TargetUp() : tiltUp_.Normalized();
    // The sideways velocity has to go too, or the spring would carry the roll back in on the next
    // step.
    tiltUpVelocity_ -= n * eng::Dot(tiltUpVelocity_, n);
}

void PlayerGraphicRoot::Snap(Vec3 nextPosition, Quat nextRotation) {
    SetTargetPose(nextPosition, nextRotation);
    position_ = nextPosition;
    horizontalRotation_ = targetHorizontalRotation_;
    tiltRotation_ = targetTiltRotation_;
    tiltUp_ = TargetUp();
    // Without this the spring would swing on from its motion before the snap.
    tiltUpVelocity_ = {};
    rotation_ = (tiltRotation_ * horizontalRotation_).Normalized();
    PlaceModel();
}

// The root's offset is turned with the smoothed rotation, so the model pivots about the body's
// position and not about its own origin. The anchor follows from the root's new pose, so the root
// must be written first.
void PlayerGraphicRoot::PlaceModel() {
    Resolve();
    eng::Transform* root = graphicRoot.Get();
    if (!root) return;
    root->SetPositionAndRotation(position_ + rotation_ * graphicOffset_, rotation_);
    if (eng::Transform* anchor = graphicAnchor.Get())
        anchor->SetPositionAndRotation(root->position() + root->rotation() * graphicAnchorOffset_,
                                       root->rotation());
}
