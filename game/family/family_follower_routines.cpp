/*
 * Moves the follower when it is not fighting, eating or fetching: it trails the player, jumps over
 * mesh links, wanders while idle and catches up by teleport. Following steers to a cell given by
 * distributor_ and turns idle once that is reached and the player stands still; any movement of
 * the player turns idle back into following. The states share one agent and path_, whose status
 * IsReachDestination reads, so a new path must be computed into path_ before that question is
 * asked. The jump fields are likewise shared by StepFollowing and StepLinkJump.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/family/family_follower.hpp"
#include "game/family/player_escort_pos_distributor.hpp"
#include "game/foundation/utils/camera_utils.hpp"

namespace {

// Height of the arc's peak above the straight line between the two ends of the link.
constexpr float kJumpHeight = 2;
constexpr float kIdleTick = 0.1f;
constexpr float kFirstStayShare = 0.7f;
// Measured from the target of the last path, not from the last frame, so slow drift adds up until
// it triggers a new path. A shift of 0.2 is ignored; one of 0.3 is not.
constexpr float kRepathDistance = 0.25f;

eng::Random& FollowerRandom() {
    static eng::Random random(0xfa417ull);
    return random;
}

}  // namespace

// Having no path, or one that is not complete, also counts as arrival, so a follower that cannot
// get closer may settle instead of pushing on forever. agent_ must be set.
bool FamilyFollower::IsReachDestination() {
    if (!agent_->hasPath()) return true;
    if (agent_->remainingDistance() <= agent_->stoppingDistance + 0.1f) return true;
    return path_.status != eng::NavMeshPathStatus::PathComplete;
}

void FamilyFollower::EnterFollowing() {
    // Forces a fresh path on the first step, even if the cell is where it was when following last
    // ended.
    hasFollowTarget_ = false;
    SetWalking(followStoppingDist);
}

void FamilyFollower::StepFollowing() {
    if (!agent_ || !agent_->enabled() || !distributor_) return;
    const float dt = eng::Time::deltaTime();
    // Tested before the link check: the agent may still be on its link during the jump, and
    // BeginJump would otherwise restart the arc on every frame.
    if (jumping_) {
        if (!StepJump(dt)) return;
        if (agent_->isOnNavMesh()) agent_->CompleteOffMeshLink();
    } else if (agent_->isOnOffMeshLink()) {
        BeginJump();
        return;
    } else if (agent_->isOnNavMesh()) {
        // A path to a cell that has hardly moved since the last one would be the same path.
        const eng::Vec3 target = distributor_->GetFollowPosition(this);
        if (!hasFollowTarget_ || !agent_->hasPath() ||
            (target - followTarget_).SqrLength() > kRepathDistance * kRepathDistance) {
            if (agent_->CalculatePath(target, path_)) agent_->SetPath(path_);
            followTarget_ = target;
            hasFollowTarget_ = true;
        }
        // Arrival is checked twice. The cell is first snapped to the mesh and a path to it is set;
        // only if the follower still counts as arrived, and the player is not moving, does it go
        // idle.
        if (IsReachDestination()) {
            eng::NavMeshHit hit;
            if (eng::NavMesh::SamplePosition(distributor_->GetFollowPosition(this), hit,
                                             followSampleRadius, eng::NavMesh::AllAreas) &&
                agent_->CalculatePath(hit.position, path_))
                agent_->SetPath(path_);
            if (IsReachDestination() && !IsPlayerMoving()) {
                ChangeState(FollowerState::IDLE);
                return;
            }
        }
    }
    const float speed = agent_->velocity().Length();
    SetAnim("forwardSpeed", speed);
    SetAnim("signedForwardSpeed", speed);
}

void FamilyFollower::BeginJump() {
    const eng::OffMeshLinkData link = agent_->currentOffMeshLinkData();
    jumping_ = true;
    jumpT_ = 0;
    jumpStart_ = transform()->position();
    // The link's end lies on the mesh, while the transform rides baseOffset above it.
    jumpEnd_ = link.endPos + eng::Vec3{0, agent_->baseOffset, 0};
    jumpStartFacing_ = transform()->forward();
    const eng::Vec3 to = jumpEnd_ - jumpStart_;
    // With start and end almost equal there is no direction to normalise, so zero is stored and
    // StepJump turns toward that only while a horizontal part remains.
    jumpEndFacing_ = to.Length() <= 1e-5f ? eng::Vec3::Zero() : to.Normalized();
    SetAnim("isFalling", true);
    SetAnim("vertSpeed", 1.0f);
}

// Lets a jump run outside StepFollowing. True means the jump owned the movement this frame,
// landing frame included, so the caller should not steer as well.
bool FamilyFollower::StepLinkJump(float dt) {
    if (!agent_ || !agent_->enabled()) return false;
    if (jumping_) {
        if (StepJump(dt) && agent_->isOnNavMesh()) agent_->CompleteOffMeshLink();
        return true;
    }
    if (!agent_->isOnOffMeshLink()) return false;
    BeginJump();
    return true;
}

// One frame of the parabola over a link; true once it has landed.
bool FamilyFollower::StepJump(float dt) {
    if (jumpT_ >= 1) {
        jumping_ = false;
        SetAnim("vertSpeed", 0.0f);
        SetAnim("isFalling", false);
        return true;
    }
    // The straight line plus an arc that is zero at both ends. At jumpT_ 0.5 the extra height is 4
    // * 2 * (0.5 - 0.25) = 2, the full kJumpHeight.
    const eng::Vec3 pos = jumpStart_ + (jumpEnd_ - jumpStart_) * jumpT_ +
                          eng::Vec3{0, 4 * kJumpHeight * (jumpT_ - jumpT_ * jumpT_), 0};
    transform()->SetPosition(pos);
    // The turn runs at double pace and is complete halfway through: jumpT_ 0.25 gives 0.5, and
    // from 0.5 on it stays at 1.
    const float f = std::clamp(2 * jumpT_, 0.0f, 1.0f);
    const eng::Vec3 facing = jumpStartFacing_ + (jumpEndFacing_ - jumpStartFacing_) * f;
    if (eng::Vec3{facing.x, 0, facing.z}.SqrLength() > 1e-10f)
        transform()->LookAt(pos + eng::Vec3{facing.x, 0, facing.z});
    // jumpSpeed acts as a duration, so a larger value means a slower jump. With 0.5 and a dt of
    // 0.02, each frame adds 0.04 and the arc takes about 25 frames. The floor prevents division by
    // zero.
    jumpT_ += dt / std::max(jumpSpeed, 1e-3f);
    return false;
}

void FamilyFollower::EnterIdle() {
    // StepIdle compares against this to notice that the player has left.
    idleEntryPlayerPos_ = PlayerPosition();
    idleTick_ = 0;
    if (!agent_) return;
    agent_->speed = idleSpeed;
    agent_->acceleration = 2 * idleSpeed;
    agent_->stoppingDistance = 2 * agent_->radius + 0.1f;
    agent_->ResetPath();
    SetAnim("forwardSpeed", 0.0f);
    SetAnim("signedForwardSpeed", 0.0f);
    stayTimer_ = 0;
    stayLength_ = FollowerRandom().Range(minStayTime, maxStayTime);
    // The first stay is shortened: a draw of 10 becomes 7. Later stays use the full draw.
    if (firstStay_) stayLength_ *= kFirstStayShare;
    firstStay_ = false;
}

void FamilyFollower::StepIdle(float dt) {
    idleTick_ += dt;
    // Work is done once per kIdleTick rather than per frame; the small tolerance accepts sums of
    // frame times that land just under 0.1.
    if (idleTick_ + 1e-6f < kIdleTick) return;
    idleTick_ = 0;
    if ((PlayerPosition() - idleEntryPlayerPos_).SqrLength() >= 1e-10f) {
        ChangeState(FollowerState::FOLLOWING);
        return;
    }
    if (!agent_ || !agent_->isOnNavMesh()) return;
    // The timer also runs during the walk, so the next move waits for both arrival and the end of
    // the stay. With a stayLength_ of 1 that is about ten ticks at the least.
    if (IsReachDestination() && stayTimer_ >= stayLength_) {
        stayTimer_ = 0;
        stayLength_ = FollowerRandom().Range(minStayTime, maxStayTime);
        if (agent_->CalculatePath(NextIdlePos(), path_)) agent_->SetPath(path_);
    } else if (stayTimer_ < stayLength_) {
        stayTimer_ += kIdleTick;
    }
    const float speed = agent_->velocity().Length();
    SetAnim("forwardSpeed", speed);
    SetAnim("signedForwardSpeed", speed * idleWalkAnimMultiplier);
}

eng::Vec3 FamilyFollower::NextIdlePos() {
    const float r = FollowerRandom().Range(idleMinRadius, idleMaxRadius);
    eng::Vec2 dir = FollowerRandom().InsideUnitCircle();
    // Normalising keeps only the direction, so the point lies exactly r from the cell. With r = 3,
    // a draw of (0.3, 0.4) becomes (0.6, 0.8) and the offset (1.8, 0, 2.4).
    dir = dir.Length() <= 1e-5f ? eng::Vec2{0, 0} : dir.Normalized();
    eng::Vec3 candidate = distributor_->GetFollowPosition(this) + eng::Vec3{dir.x, 0, dir.y} * r;
    candidate.y = transform()->position().y;
    eng::NavMeshHit hit;
    if (eng::NavMesh::SamplePosition(candidate, hit, 2 * r, eng::NavMesh::AllAreas))
        return hit.position;
    eng::Log::Info(kIdlePointMissing);
    return PlayerPosition();
}

// Brings a follower that has fallen too far behind to a spot at the player's back. It acts only in
// plain following on the mesh, since a warp during a jump would clash with the arc.
void FamilyFollower::TryTeleportToPlayerBack() {
    if (cur_state != FollowerState::FOLLOWING || !agent_ || !agent_->enabled() || jumping_ ||
        !agent_->isOnNavMesh() || agent_->isOnOffMeshLink() || !player_.Get() || !distributor_)
        return;
    eng::render::Camera* camera = Tolmek::CameraUtils::PlayerCamera();
    if (!camera) return;
    const eng::Vec3 cell = distributor_->GetFollowPosition(this);
    // Distance is taken to the follower's own cell, not to the player.
    if ((transform()->position() - cell).Length() < teleportDistance) return;
    eng::Vec3 dir = camera->transform()->forward();
    dir.y = 0;
    // A camera looking straight up or down has no horizontal heading, so "behind" is undefined and
    // nothing happens.
    if (dir.SqrLength() <= 1e-10f) return;
    dir = dir.Normalized();
    // With the player at the origin, the camera facing (0, 0, 1) and an offset of 3, the spot is
    // (0, 0, -3).
    const eng::Vec3 back = PlayerPosition() - dir * teleportBackOffset;
    eng::NavMeshHit backHit, playerHit;
    if (!eng::NavMesh::SamplePosition(back, backHit, navMeshSampleDistance,
                                      eng::NavMesh::AllAreas) ||
        !eng::NavMesh::SamplePosition(PlayerPosition(), playerHit, navMeshSampleDistance,
                                      eng::NavMesh::AllAreas))
        return;
    // A complete path to the player is required, so the follower is not placed on a patch of mesh
    // from which it could not walk on.
    if (!eng::NavMesh::CalculatePath(backHit.position, playerHit.position, eng::NavMesh::AllAreas,
                                     teleportPath_) ||
        teleportPath_.status != eng::NavMeshPathStatus::PathComplete)
        return;
    agent_->Warp(backHit.position);
    // The old route began elsewhere. Without a path, the next StepFollowing computes a new one
    // from here.
    agent_->ResetPath();
}
