/*
 * Shifts a creature's model to meet the ground in two stages: a timed ray sets a target
 * correction, then each late update moves the current correction toward it and writes the graphic
 * root. Every write starts from the local position saved in Awake, so shifts do not pile up from
 * frame to frame.
 */
#include "game/creatures/nav_mesh_graphic_grounding.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"

void NavMeshGraphicGrounding::Awake() {
    created_ = true;
    navAgent = GetComponent<eng::NavMeshAgent>();
    groundProbeTimer = Tolmek::Timer(std::max(0.01f, groundProbeInterval), 0.0f);
    if (groundMask == 0) groundMask = eng::Layers::GetMask({"Floor", "Terrain", "Default", "Tree"});
    if (eng::Transform* root = graphicRoot.Get()) baselineLocalPosition = root->localPosition();
}

void NavMeshGraphicGrounding::OnEnable() {
    // The baseline must be taken before Apply writes it back, even if enabling comes first.
    if (!created_) Awake();
    currentVerticalCorrection = targetVerticalCorrection = 0.0f;
    groundProbeTimer.SetToZero();
    Apply(0.0f);
}

bool NavMeshGraphicGrounding::CanProbe() const {
    return navAgent && navAgent->isActiveAndEnabled() && navAgent->isOnNavMesh() &&
           !navAgent->isOnOffMeshLink();
}

float NavMeshGraphicGrounding::Probe() const {
    const eng::Vec3 at = transform()->position();
    eng::RaycastHit hit;
    // The ray starts above the agent so that higher ground is found too; from 0.5 up and 5 long,
    // it reaches 4.5 below the agent's position.
    if (!eng::Physics::Raycast(at + eng::Vec3::Up() * groundRayOriginHeight, eng::Vec3::Down(), hit,
                               groundRayDistance, groundMask, eng::QueryTriggerInteraction::Ignore))
        return 0.0f;
    return std::clamp(hit.point.y - at.y, -maxVerticalCorrection, maxVerticalCorrection);
}

void NavMeshGraphicGrounding::LateUpdate() {
    if (!graphicRoot.Get()) return;
    const float dt = eng::Time::deltaTime();
    groundProbeTimer.Tick(dt);
    if (!CanProbe()) {
        targetVerticalCorrection = 0.0f;
    } else if (groundProbeTimer.Expired()) {
        targetVerticalCorrection = Probe();
        groundProbeTimer.Restart();
    }
    // The exponential keeps the pace independent of frame rate: at rate 12 and a frame of 1/60 s,
    // 1 - exp(-0.2) closes about 18% of the gap. A rate of 0 or less jumps straight to the target.
    if (positionSmoothingRate > 0.0f)
        currentVerticalCorrection +=
            (targetVerticalCorrection - currentVerticalCorrection) *
            std::clamp(1.0f - std::exp(-positionSmoothingRate * dt), 0.0f, 1.0f);
    else
        currentVerticalCorrection = targetVerticalCorrection;
    Apply(currentVerticalCorrection);
}

void NavMeshGraphicGrounding::Apply(float correction) {
    eng::Transform* root = graphicRoot.Get();
    if (!root) return;
    const eng::Vec3 shift = eng::Vec3::Up() * correction;
    eng::Transform* parent = root->parent();
    // The correction is a world-space height, while the root is placed in its parent's space, so
    // the offset is converted first.
    const eng::Vec3 local =
        parent ? parent->InverseTransformPoint(parent->position() + shift) : shift;
    root->SetLocalPosition(baselineLocalPosition + local);
}
