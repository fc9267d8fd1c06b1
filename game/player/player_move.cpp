/*
 * Moves and turns the player and tracks contact with the ground. Init must run before anything
 * else has an effect. Each Update probes the ground first and then lets Fall use the fresh result,
 * while Move, Rotate and TryJump are driven by the caller. Facing lives in rotation_, with
 * yawForward_ refreshed after every turn; vertical motion lives in curVertSpeed_, which TryJump
 * sets and Fall lowers. In the forest the directions are based on world up, elsewhere on the body
 * or the surface it clings to.
 */
#include "game/player/player_move.hpp"

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_graphic_root.hpp"
#include "game/player/player_surface_math.hpp"

using eng::Quat;
using eng::Vec3;
using QTI = eng::QueryTriggerInteraction;

namespace {
// Compared with squared lengths, so it stands for a length of 0.01.
constexpr float kMinSqr = 1e-4f;
// Shorter vertical moves change nothing a player could see and would cost a full controller move.
constexpr float kNegligibleMove = 1e-4f;
}  // namespace

void PlayerMove::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerMove::Init() {
    // A second pass would connect the hit handler again.
    if (isInited_) return;
    charController_ = GetComponent<eng::CharacterController>();
    if (!charController_) eng::Log::Error(kNullRefText);
    graphicRoot_ = GetComponentInChildren<PlayerGraphicRoot>(true);
    // Initialization completes even without a controller, which is why Update and Move check for
    // both.
    if (charController_) {
        charController_->detectCollisions = true;
        connections += charController_->controllerColliderHit.Connect(
            [this](const eng::ControllerColliderHit& hit) { OnControllerHit(hit); });
    }
    groundMask_ = eng::Layers::GetMask(GroundMask);
    surfaceAlignMask_ = eng::Layers::GetMask(SurfaceAlignMask);
    targetSurfaceNormal_ = Vec3::Up();
    yawForward_ = PlayerSurfaceMath::GetYawForward(transform()->rotation(), Vec3::Forward());
    rotation_ = PlayerSurfaceMath::GetYawRotation(yawForward_);
    groundProbeNormal_ = Vec3::Up();
    isInited_ = true;
}

bool PlayerMove::IsInForest() const {
    return PlayerContext::IsInForest();
}

bool PlayerMove::IsInHouse() const {
    return PlayerContext::IsInHouse();
}

float PlayerMove::MoveSpeed() const {
    // The two bonuses add up instead of multiplying: 1.2 in the forest and 1.1 in general give
    // 1.3, not 1.32. The floor reduction is suspended during a jump, and the flash factor scales
    // the whole result.
    const float f = IsInForest() ? PlayerContext::ForestMoveSpeedMultiplier() - 1.0f : 0.0f;
    const float m = PlayerContext::MoveSpeedMultiplier() - 1.0f;
    const float r = isFloorReduced_ && !jumping_ ? 1.0f - notFloorSpeedReduce : 1.0f;
    return moveSpeed * (1.0f + f + m) * r * PlayerContext::FlashSpeedMultiplier();
}

float PlayerMove::JumpHeight() const {
    return IsInHouse() ? jumpHeight * PlayerContext::HouseJumpHeightMultiplier() : jumpHeight;
}

float PlayerMove::RotSpeed() const {
    return isFloorReduced_ ? rotSpeed * rotSpeedMod : rotSpeed;
}

Vec3 PlayerMove::Up() const {
    return (rotation_ * Vec3::Up()).Normalized();
}

Vec3 PlayerMove::Forward() const {
    return (rotation_ * Vec3::Forward()).Normalized();
}

Quat PlayerMove::YawRotation() const {
    return PlayerSurfaceMath::GetYawRotation(yawForward_);
}

Vec3 PlayerMove::GroundUp() const {
    return IsInForest() ? Vec3::Up() : Up();
}

Vec3 PlayerMove::GravityUp() const {
    // Outside the forest, gravity pulls along the target surface normal, while GroundUp uses the
    // body's own up, so the two can differ while the body is still turning.
    return IsInForest() ? Vec3::Up() : targetSurfaceNormal_;
}

Vec3 PlayerMove::MovementForward() const {
    return IsInForest() ? yawForward_ : Forward();
}

Vec3 PlayerMove::ProbeOrigin() const {
    if (eng::Transform* c = center.Get()) return c->position();
    return charController_ ? charController_->WorldCenter() : transform()->position();
}

void PlayerMove::Update() {
    if (!isInited_ || !charController_) return;
    UpdateFloorReduced();
    GroundProbe();
    Fall(eng::Time::deltaTime());
    if (jumpCooldown_ < jumpInterval) jumpCooldown_ += eng::Time::deltaTime();
}

void PlayerMove::UpdateFloorReduced() {
    const float y = transform()->position().y;
    // Applies only at the House location itself, when the height is at or beyond either limit of
    // the floor band.
    isFloorReduced_ = ReduceNotFloorSpeed &&
                      PlayerContext::CurLocation() == PlayerContext::LocationType::House &&
                      (y <= floorMinY || y >= floorMaxY);
}

void PlayerMove::GroundProbe() {
    const float r = charController_->radius;
    const bool wasGrounded = isGrounded_;
    const bool wasJumpHeight = isJumpHeight_;
    eng::RaycastHit hit;
    if (eng::Physics::SphereCast(ProbeOrigin(), 0.9f * r, -GroundUp(), hit, 2.0f * r, groundMask_,
                                 QTI::Ignore)) {
        hasGroundProbeAlignHit_ =
            hit.gameObject() && ((1 << hit.gameObject()->layer()) & surfaceAlignMask_) != 0;
        groundProbeNormal_ = hasGroundProbeAlignHit_ ? hit.normal : Vec3::Up();
        // The probe sphere is a tenth of the radius smaller than the body, so that gap plus 0.1
        // counts as contact: a radius of 0.5 gives 0.15.
        const float threshold = r + 0.1f - 0.9f * r;
        // A jump ends only once the body has stopped rising. Otherwise the ground still in reach
        // just after take-off would cancel it at once.
        if (jumping_ && curVertSpeed_ <= 0.0f && hit.distance <= threshold) jumping_ = false;
        isGrounded_ = hit.distance <= threshold && !jumping_;
        // Any hit within the longer cast sets this, even when the body is not grounded; TryJump
        // relies on that.
        isJumpHeight_ = true;
    } else {
        hasGroundProbeAlignHit_ = false;
        groundProbeNormal_ = Vec3::Up();
        isGrounded_ = false;
        isJumpHeight_ = false;
    }
    if (isGrounded_ != wasGrounded) GroundedChangeEvent.Emit();
    if (isJumpHeight_ != wasJumpHeight) JumpHeightChangeEvent.Emit();
    if (!wasGrounded && isGrounded_) usedAirJumps_ = 0;
}

void PlayerMove::Fall(float dt) {
    if (isGrounded_) {
        curVertSpeed_ = 0.0f;
        realVertSpeed_ = 0.0f;
        // A small push into the surface keeps contact over slopes and steps.
        MoveVertically(-groundStickSpeed * dt, GroundUp());
        return;
    }
    // A limit of 0 or above would hold the body in the air: it means no limit.
    const float lowest = maxFallSpeed < 0.0f ? maxFallSpeed : -std::numeric_limits<float>::max();
    float v = curVertSpeed_ + gravity * PlayerContext::GravityMultiplier() * dt;
    // Gravity can only lower the speed, whatever the multiplier's sign. With a limit of -10, a
    // step from -9 to -12 stops at -10, but a speed already below the limit is not slowed.
    v = std::min(std::max(v, lowest), curVertSpeed_);
    curVertSpeed_ = v;
    const Vec3 up = GravityUp();
    const Vec3 before = transform()->position();
    MoveVertically(v * dt, up);
    // Measured from the distance actually covered, so a blocked fall shows about 0 while
    // curVertSpeed_ keeps growing downward.
    if (dt > 0.0f) realVertSpeed_ = eng::Dot(transform()->position() - before, up) / dt;
}

void PlayerMove::MoveVertically(float distance, Vec3 axis) {
    if (eng::mathf::Approximately(distance, 0.0f) || axis.SqrLength() == 0.0f) return;
    axis = axis.Normalized();
    const Vec3 dir = axis * eng::mathf::Sign(distance);
    const float skin = charController_->skinWidth;
    eng::RaycastHit hit;
    float amount = std::fabs(distance);
    if (eng::Physics::SphereCast(charController_->WorldCenter(), charController_->radius, dir, hit,
                                 skin + amount, groundMask_, QTI::Ignore))
        amount = std::max(0.0f, hit.distance - skin);
    if (amount > kNegligibleMove) charController_->Move(dir * amount);
}

void PlayerMove::TryMove(float horAxis, float vertAxis) {
    Move(vertAxis);
    Rotate(horAxis);
}

void PlayerMove::StopMove() {
    Move(0.0f);
    Rotate(0.0f);
}

void PlayerMove::Move(float forwardAxis) {
    if (!isInited_ || !charController_) return;
    // Backward input is capped at half of full forward input.
    curForwardInput_ = eng::mathf::Clamp(forwardAxis, -0.5f, 1.0f);
    const float k = IsInHouse() && jumping_ && isFloorReduced_ ? jumpSpeedMod : 1.0f;
    curForwardSpeed_ = curForwardInput_ * MoveSpeed() * k;
    charController_->Move(MovementForward() * (curForwardSpeed_ * eng::Time::deltaTime()));
    // Zero input, as from StopMove, resets the speed without emitting MoveEvent.
    if (forwardAxis != 0.0f) MoveEvent.Emit();
}

void PlayerMove::Rotate(float horAxis) {
    if (!isInited_) return;
    const float angle = RotSpeed() * horAxis * eng::Time::deltaTime();
    if (eng::mathf::Approximately(angle, 0.0f)) return;
    // Only the stored rotation changes here. The turn is applied on the left, so its axis is in
    // world space.
    rotation_ = (Quat::AngleAxis(angle, GroundUp()) * rotation_).Normalized();
    RefreshYawForward();
}

void PlayerMove::RefreshYawForward() {
    yawForward_ = PlayerSurfaceMath::GetYawForward(Forward(), yawForward_);
}

bool PlayerMove::TryJump() {
    if (!isInited_) return false;
    bool airJump = false;
    if (isGrounded_) {
        if (!isJumpHeight_ || jumpCooldown_ < jumpInterval) return false;
    } else if (jumping_ || !isJumpHeight_) {
        if (usedAirJumps_ >= PlayerContext::ExtraAirJumps()) return false;
        ++usedAirJumps_;
        airJump = true;
    } else if (jumpCooldown_ < jumpInterval) {
        return false;
    }
    jumpCooldown_ = 0.0f;
    // The jump height is used directly as the initial vertical speed.
    curVertSpeed_ = JumpHeight();
    jumping_ = true;
    // Cleared now rather than at the next probe, so that Fall cannot treat the body as grounded
    // and zero the new speed.
    isGrounded_ = false;
    GroundedChangeEvent.Emit();
    JumpEvent.Emit();
    if (airJump) AirJumped.Emit(this);
    return true;
}

float PlayerMove::GetAngleTo(Vec3 worldDirection) const {
    const Vec3 up = GroundUp();
    const Vec3 a = eng::ProjectOnPlane(Forward(), up);
    const Vec3 b = eng::ProjectOnPlane(worldDirection, up);
    // A direction almost parallel to up has no usable heading, so the angle is reported as 0.
    if (a.SqrLength() < kMinSqr || b.SqrLength() < kMinSqr) return 0.0f;
    return eng::Angle(a, b);
}

void PlayerMove::TurnTowards(Vec3 worldDirection, float turnSpeed) {
    if (!isInited_) return;
    const Vec3 up = GroundUp();
    const Vec3 a = eng::ProjectOnPlane(Forward(), up);
    const Vec3 b = eng::ProjectOnPlane(worldDirection, up);
    if (a.SqrLength() < kMinSqr || b.SqrLength() < kMinSqr) return;
    const float angle = eng::Angle(a, b);
    if (angle <= 0.0f) return;
    const float sign = eng::Dot(eng::Cross(a, b), up) >= 0.0f ? 1.0f : -1.0f;
    // The step never overshoots: 30 degrees at 720 per second and 0.02 s frames takes 14.4, 14.4
    // and then 1.2. For an exactly opposite direction the cross product vanishes and the sign is
    // positive.
    const float step = std::min(angle, std::max(0.0f, turnSpeed * eng::Time::deltaTime()));
    rotation_ = (Quat::AngleAxis(sign * step, up) * rotation_).Normalized();
    RefreshYawForward();
}

void PlayerMove::SetTargetSurfaceNormal(Vec3 nextSurfaceNormal) {
    targetSurfaceNormal_ = PlayerSurfaceMath::LimitTilt(nextSurfaceNormal, maxGroundTiltAngle);
}

void PlayerMove::OnControllerHit(const eng::ControllerColliderHit& hit) {
    if (hit.normal.SqrLength() == 0.0f || !hit.collider) return;
    eng::GameObject* go = hit.gameObject();
    if (!go || ((1 << go->layer()) & surfaceAlignMask_) == 0) return;
    // Nearly equal normals are stored once, so repeated hits on one flat surface do not fill the
    // list.
    for (const Vec3& n : controllerContactNormals_)
        if (eng::ApproxEqual(n, hit.normal)) return;
    controllerContactNormals_.push_back(hit.normal);
}
