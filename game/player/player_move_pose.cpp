// The end-of-frame half of the movement: the surface normal, the rotation to the surface, the
// model pose, and the placement by SnapTo.
#include <algorithm>

#include "engine/physics/character_controller.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/player/player_graphic_root.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_surface_math.hpp"

using eng::Quat;
using eng::Vec3;
using QTI = eng::QueryTriggerInteraction;

// Contact normals come first. Opposite contacts such as (1, 0, 0) and (-1, 0, 0) cancel out, and a
// zero sum has no direction to normalise, so the probe normal and then world up stand in.
Vec3 PlayerMove::NextSurfaceNormal() const {
    Vec3 sum{};
    for (const Vec3& n : controllerContactNormals_)
        sum += n;
    if (!controllerContactNormals_.empty() && sum.SqrLength() > 0.0f) return sum.Normalized();
    if (hasGroundProbeAlignHit_) return groundProbeNormal_;
    return Vec3::Up();
}

void PlayerMove::AlignToSurface(bool instantly, float dt) {
    targetSurfaceNormal_ = PlayerSurfaceMath::LimitTilt(NextSurfaceNormal(), maxGroundTiltAngle);
    // The target normal is stored before this return because GraphicRotation pitches the model by
    // it in the forest, while rotation_ is left untouched there.
    if (IsInForest()) return;
    const Quat aligned = PlayerSurfaceMath::AlignRotationUp(rotation_, targetSurfaceNormal_);
    if (!instantly && surfaceRotationLerpRate > 0.0f) {
        // The exponential makes the turn independent of the frame rate: at a rate of 20 and a dt
        // of 0.02 s, t is 1 - e^-0.4, about 0.33, and two frames of 0.01 s towards the same target
        // cover the same share.
        const float t = eng::mathf::Clamp01(1.0f - std::exp(-surfaceRotationLerpRate * dt));
        rotation_ = Quat::Slerp(rotation_, aligned, t).Normalized();
    } else {
        rotation_ = aligned;
    }
    RefreshYawForward();
}

Quat PlayerMove::GraphicRotation() const {
    if (!IsInForest()) return rotation_;
    const Quat yaw = YawRotation();
    const Vec3 right = yaw * Vec3::Right();
    // Taking out the part along the right axis drops the sideways lean: with right (1, 0, 0) and a
    // normal of (0.6, 0.8, 0), (0, 0.8, 0) is left and the model stays upright across the slope.
    Vec3 upNoRoll = targetSurfaceNormal_ - right * eng::Dot(targetSurfaceNormal_, right);
    if (yawForward_.SqrLength() < 1e-4f || upNoRoll.SqrLength() < 1e-4f) upNoRoll = Vec3::Up();
    // upNoRoll lies in the plane of world up and the yaw forward, so this is a pure pitch about
    // the yaw rotation's right axis.
    return (Quat::FromToRotation(Vec3::Up(), upNoRoll.Normalized()) * yaw).Normalized();
}

void PlayerMove::LateUpdate() {
    if (!isInited_) return;
    const float dt = eng::Time::deltaTime();
    AlignToSurface(false, dt);
    if (graphicRoot_) {
        graphicRoot_->SetTargetPose(transform()->position(), GraphicRotation());
        graphicRoot_->UpdateCurrentPose(dt);
    }
    // Cleared only after AlignToSurface has read the contacts, so that they do not count again in
    // the next frame.
    controllerContactNormals_.clear();
}

bool PlayerMove::SnapToGround() {
    const float r = charController_->radius;
    const float skin = charController_->skinWidth;
    float search = charController_->height + 10.0f;
    Vec3 probe = charController_->WorldCenter();
    float lift = 0.0f;
    // The sphere already overlaps ground here, so the body is raised first, and the search grows
    // by the same lift to reach as far down as before.
    if (eng::Physics::CheckSphere(probe, r, groundMask_, QTI::Ignore)) {
        lift = r + skin;
        charController_->Move(Vec3::Up() * lift);
        probe = charController_->WorldCenter();
        search += lift;
    }
    eng::RaycastHit hit;
    if (eng::Physics::SphereCast(probe, r, Vec3::Down(), hit, skin + search, groundMask_,
                                 QTI::Ignore)) {
        // Stops a skin width short of the hit: a distance of 1.5 with a skin of 0.08 moves the
        // body 1.42, and a hit inside the skin does not move it.
        const float down = std::max(0.0f, hit.distance - skin);
        if (down > 0.0f) charController_->Move(Vec3::Down() * down);
        hasGroundProbeAlignHit_ =
            hit.gameObject() && ((1 << hit.gameObject()->layer()) & surfaceAlignMask_) != 0;
        groundProbeNormal_ = hasGroundProbeAlignHit_ ? hit.normal : Vec3::Up();
        return true;
    }
    if (lift > 0.0f) charController_->Move(Vec3::Down() * lift);
    return false;
}

void PlayerMove::SnapTo(Vec3 position, Quat rotation, bool snapToGround) {
    Init();
    const Vec3 yawFwd = PlayerSurfaceMath::GetYawForward(rotation, yawForward_);
    const Quat yaw = PlayerSurfaceMath::GetYawRotation(yawFwd);
    transform()->SetPositionAndRotation(position, yaw);
    // SnapToGround queries the physics scene, which has to know the new pose first.
    eng::Physics::SyncTransforms();
    jumping_ = false;
    usedAirJumps_ = 0;
    controllerContactNormals_.clear();
    curVertSpeed_ = realVertSpeed_ = curForwardInput_ = curForwardSpeed_ = 0.0f;
    rotation_ = yaw;
    yawForward_ = yaw * Vec3::Forward();
    const bool snapped = snapToGround && charController_ && SnapToGround();
    // Without a landing, the probe normal of the old place would still tilt the body at the new
    // one.
    if (!snapped) {
        hasGroundProbeAlignHit_ = false;
        groundProbeNormal_ = Vec3::Up();
    }
    AlignToSurface(true, 0.0f);
    if (charController_) GroundProbe();
    if (graphicRoot_) graphicRoot_->Snap(transform()->position(), GraphicRotation());
}
