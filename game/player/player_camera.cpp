/*
 * Moves the camera in three steps per refresh: the pivot recomputes its pose, the camera takes it
 * over, and a sphere cast from the orbit centre shortens the distance if something is in between.
 * Refreshes come from Start, the teleporter's event and an endless routine that wakes at the end
 * of frames. They need the pivot that Start resolves; without one the camera is left where it is.
 */
#include "game/player/player_camera.hpp"

#include <cmath>

#include "engine/physics/physics.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_camera_pivot.hpp"
#include "game/player/player_teleporter.hpp"

using eng::Vec3;

namespace {
constexpr const char* kStateSection = "camera";
}

void PlayerCamera::Start() {
    eng::Transform* parent = transform()->parent();
    pivot_ =
        playerCameraPivot ? playerCameraPivot.Get() : GetComponentInParent<PlayerCameraPivot>(true);
    layerMask_ = eng::Layers::GetMask(maskLayers);
    PlayerTeleporter* teleporter =
        playerTeleporter ? playerTeleporter.Get() : GetComponentInParent<PlayerTeleporter>(true);
    if (teleporter) connections += teleporter->TeleportEvent.Connect([this] { Refresh(); });
    Refresh();
    // Detaching comes after the lookups above, since those search the parents for the pivot and
    // the teleporter.
    if (parent) transform()->SetParent(parent->parent(), true);
    StartRoutine(FollowAtEndOfFrames());
    StateDump::Register(
        kStateSection, [this] { return StateSection(); }, this);
}

void PlayerCamera::OnDestroy() {
    StateDump::Unregister(kStateSection, this);
}

eng::Json PlayerCamera::StateSection() const {
    const Vec3 p = transform()->position();
    eng::Json j{{"position", {p.x, p.y, p.z}}};
    if (!pivot_) return j;
    const Vec3 c = pivot_->OrbitCenterPosition();
    j["orbitCenter"] = {c.x, c.y, c.z};
    j["distance"] = (p - c).Length();
    j["offsetDistance"] = pivot_->transform()->localPosition().Length();
    j["manualOrbitAngle"] = pivot_->ManualOrbitAngle();
    return j;
}

eng::Task<void> PlayerCamera::FollowAtEndOfFrames() {
    for (;;) {
        co_await eng::WaitForEndOfFrame{};
        Refresh();
    }
}

void PlayerCamera::Refresh() {
    if (!pivot_) return;
    pivot_->UpdatePose();
    transform()->SetPositionAndRotation(pivot_->CameraPosition(), pivot_->CameraRotation());
    CorrectForObstacles();
}

void PlayerCamera::CorrectForObstacles() {
    const Vec3 center = pivot_->OrbitCenterPosition();
    const Vec3 offset = transform()->position() - center;
    const float sqr = offset.SqrLength();
    // Within 0.01 units of the centre the offset is too short to give a direction, and dividing by
    // its length could divide by zero.
    if (sqr <= 1e-4f) return;
    const float distance = std::sqrt(sqr);
    const Vec3 dir = offset / distance;
    eng::RaycastHit hit;
    // With the camera 4 units from the centre and a hit at 2.5, it moves to 2.5 on the same line
    // and keeps its rotation.
    if (eng::Physics::SphereCast(center, kObstacleRadius, dir, hit, distance, layerMask_))
        transform()->SetPosition(center + dir * hit.distance);
}
