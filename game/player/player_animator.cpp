/*
 * Copies the state of the player's sibling components into animator parameters once per frame and
 * chooses idle variants while the player is calm. Init has to run first: it finds the components
 * and records which optional parameters the controller declares. After that LateUpdate drives
 * everything but the jump, which comes by signal. Two timers share the idle work: one counts the
 * calm before the first variant, the other the length of the variant being played.
 */
#include "game/player/player_animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/hash.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/utils/math_utils.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_move.hpp"

namespace {
using PT = eng::AnimatorControllerParameterType;

// Names hashed once, when the class is first used.
struct Hashes {
    int32_t idleType = eng::HashString(PlayerAnimator::kIdleType);
    int32_t forwardSpeed = eng::HashString(PlayerAnimator::kForwardSpeed);
    int32_t signedForwardSpeed = eng::HashString(PlayerAnimator::kSignedForwardSpeed);
    int32_t vertSpeed = eng::HashString(PlayerAnimator::kVertSpeed);
    int32_t isFalling = eng::HashString(PlayerAnimator::kIsFalling);
    int32_t isEating = eng::HashString(PlayerAnimator::kIsEating);
    int32_t isDrinking = eng::HashString(PlayerAnimator::kIsDrinking);
    // Play is given the full path of the state, while IsAirborneState compares short names, so
    // "Jump Start" is hashed in both forms.
    int32_t jumpStartPath = eng::HashString(PlayerAnimator::kJumpStartPath);
    int32_t jumpStart = eng::HashString(PlayerAnimator::kJumpStart);
    int32_t airborne = eng::HashString(PlayerAnimator::kAirborne);
};
const Hashes& H() {
    static const Hashes h;
    return h;
}

constexpr float kTurnAxisDeadZone = 0.01f;
constexpr float kTurnAngleTolerance = 0.1f;  // degrees of yaw change per frame
}  // namespace

void PlayerAnimator::OnMessage(const std::string& name) {
    if (name == kInitMessage) Init();
}

void PlayerAnimator::Init() {
    if (isInited_) return;
    animator_ = GetComponent<eng::Animator>();
    move_ = GetComponent<PlayerMove>();
    damageTaker_ = GetComponent<DamageTaker>();
    agressor_ = GetComponent<PlayerAgressor>();
    brain_ = GetComponent<PlayerBrain>();
    eater_ = GetComponent<PlayerEater>();
    if (move_) connections += move_->JumpEvent.Connect([this] { OnJump(); });
    InitializeIdleState();
    isInited_ = true;
}

void PlayerAnimator::OnDestroy() {
    connections.Clear();
}

bool PlayerAnimator::HasParameter(int32_t nameHash, PT kind) const {
    return animator_ && animator_->HasParameter(nameHash, kind);
}

void PlayerAnimator::OnJump() {
    if (!animator_) return;
    animator_->SetBool(H().isFalling, false);
    animator_->Play(H().jumpStartPath, 0, 0.0f);
}

void PlayerAnimator::LateUpdate() {
    if (!isInited_ || !animator_ || !animator_->isInitialized() || !move_) return;
    // Parameters are written before the idle step because CanUseIdle reads them back from the
    // animator. The yaw is stored last: stored earlier, it would equal the current one and
    // IsTurning would see no rotation.
    UpdateAirborneState();
    UpdateActivityParameters();
    UpdateIdleState(eng::Time::deltaTime());
    prevYawRotation = move_->YawRotation();
}

void PlayerAnimator::UpdateAirborneState() {
    const float speed = move_->CurForwardSpeed();
    animator_->SetFloat(H().forwardSpeed, std::fabs(speed));
    animator_->SetFloat(H().signedForwardSpeed, speed);
    if (ShouldUpdateVertSpeed()) animator_->SetFloat(H().vertSpeed, move_->VertSpeed());
    animator_->SetBool(H().isFalling, !move_->IsJumpHeight());
}

void PlayerAnimator::UpdateActivityParameters() {
    if (!eater_ || !hasEatingParameters_) return;
    animator_->SetBool(H().isEating, eater_->IsEating());
    animator_->SetBool(H().isDrinking, eater_->IsDrinking());
}

// Near the ground a rising speed of 3 is passed on but a sinking speed of -3 is not, so
// "vertSpeed" then keeps its last value through the landing.
bool PlayerAnimator::ShouldUpdateVertSpeed() const {
    return IsAirborneState() && (!move_->IsJumpHeight() || move_->VertSpeed() > 0.0f);
}

bool PlayerAnimator::IsAirborneState() const {
    // During a blend the state being entered counts, so the speed is fed from the start of a blend
    // into the jump and no longer during the blend out of it.
    const eng::AnimatorStateInfo info = animator_->IsInTransition(0)
                                            ? animator_->GetNextAnimatorStateInfo(0)
                                            : animator_->GetCurrentAnimatorStateInfo(0);
    return info.shortNameHash == H().jumpStart || info.shortNameHash == H().airborne;
}

void PlayerAnimator::InitializeIdleState() {
    idleDurationTimer = Tolmek::Timer(0.0f);
    idleDurationTimer.SetToZero();
    prevIdleType = 0;
    curIdleType = IdleType::Default;
    if (move_) prevYawRotation = move_->YawRotation();
    hasIdleTypeParameter = HasParameter(H().idleType, PT::Int);
    // Both must be declared; with just one of them neither is written nor tested for calm.
    hasEatingParameters_ =
        HasParameter(H().isEating, PT::Bool) && HasParameter(H().isDrinking, PT::Bool);
    ResetIdleState();
}

// prevIdleType is left alone, so a break in the calm does not by itself let the same variant come
// twice in a row.
void PlayerAnimator::ResetIdleState() {
    idleStartTimer.Restart();
    idleDurationTimer.SetToZero();
    curIdleType = IdleType::Default;
    if (hasIdleTypeParameter) animator_->SetInteger(H().idleType, 0);
}

bool PlayerAnimator::IsTurning() const {
    if (std::fabs(Tolmek::Input::HorAxis()) > kTurnAxisDeadZone) return true;
    // The tolerance is per frame: at 60 frames a second, a turn slower than 6 degrees a second
    // does not count.
    return eng::Quat::Angle(prevYawRotation, move_->YawRotation()) > kTurnAngleTolerance;
}

bool PlayerAnimator::CanUseIdle() const {
    // This can be called from outside before Init, hence the repeated null checks; move_ must be
    // tested before IsTurning, which dereferences it. The health, combat and command components
    // are optional, and a missing one blocks nothing.
    if (!isInited_ || !animator_ || !move_ || IsTurning()) return false;
    if (damageTaker_ && damageTaker_->IsDead()) return false;
    if (!move_->IsGrounded() || animator_->GetBool(H().isFalling)) return false;
    if (!Tolmek::MathUtils::ApproximatelyZero(animator_->GetFloat(H().forwardSpeed))) return false;
    if (agressor_ && agressor_->IsInCombat()) return false;
    if (brain_ && brain_->IsCommandExecuting()) return false;
    if (hasEatingParameters_ &&
        (animator_->GetBool(H().isEating) || animator_->GetBool(H().isDrinking)))
        return false;
    return eng::Angle(eng::Vec3::Up(), move_->Up()) <= extraIdleMaxTiltAngle;
}

bool PlayerAnimator::IsDefaultIdle() const {
    return animator_->GetInteger(H().idleType) == 0;
}

void PlayerAnimator::UpdateIdleState(float dt) {
    const bool calm = CanUseIdle();
    if (!hasIdleTypeParameter) return;
    if (!calm) {
        ResetIdleState();
        return;
    }
    // A variant is playing. When its time runs out the next one starts in the same frame, with no
    // return to type 0 in between.
    if (!idleDurationTimer.Expired()) {
        idleDurationTimer.Tick(dt);
        if (idleDurationTimer.Expired() && idleStartTimer.IsPaused()) PlayNextIdle();
        return;
    }
    // A paused start timer or a non-zero "idleType" means that the first wait is already over, so
    // the next variant follows without another one.
    if (idleStartTimer.IsPaused() || !IsDefaultIdle()) {
        PlayNextIdle();
        return;
    }
    idleStartTimer.Resume();
    idleStartTimer.Tick(dt);
    if (idleStartTimer.Expired()) PlayNextIdle();
}

void PlayerAnimator::PlayNextIdle() {
    IdleAnimationSettings next;
    if (!TryGetNextIdleAnimation(next)) return;
    animator_->SetInteger(H().idleType, static_cast<int>(next.IdleType()));
    prevIdleType = static_cast<int>(next.IdleType());
    curIdleType = next.IdleType();
    // The start timer is refilled and then held; its being paused tells UpdateIdleState that
    // variants are under way.
    idleStartTimer.Restart();
    idleStartTimer.Pause();
    const FloatRange range = next.DurationRange();
    // A reversed range collapses to its minimum: 6 to 3 becomes 6 to 6.
    idleDurationTimer =
        Tolmek::Timer(eng::Random::Global().Range(range.min, std::max(range.min, range.max)));
}

bool PlayerAnimator::TryGetNextIdleAnimation(IdleAnimationSettings& out) {
    if (idleAnimations.empty()) {
        ResetIdleState();
        return false;
    }
    std::vector<const IdleAnimationSettings*> candidates;
    // With the default three entries and Idle2 played last, the candidates are Idle1 and Lie and
    // the pick is 0 or 1. If every entry has the last type, the whole list is used.
    for (const auto& s : idleAnimations)
        if (static_cast<int>(s.IdleType()) != prevIdleType) candidates.push_back(&s);
    if (candidates.empty())
        for (const auto& s : idleAnimations)
            candidates.push_back(&s);
    const int pick = eng::Random::Global().Range(0, static_cast<int>(candidates.size()));
    out = *candidates[static_cast<size_t>(pick)];
    return true;
}

bool eng::FieldTraits<PlayerAnimator::IdleAnimationSettings>::Read(
    const Json& j, PlayerAnimator::IdleAnimationSettings& out, std::string& err) {
    PlayerAnimator::IdleAnimationSettings v;
    RecordReader r(j, err);
    if (!r.Read("idleType", v.idleType) || !r.Read("durationRange", v.durationRange) || !r.Done())
        return false;
    // Assigned only after both fields and Done have succeeded, so a failed read leaves the
    // caller's value as it was.
    out = v;
    return true;
}

eng::Json eng::FieldTraits<PlayerAnimator::IdleAnimationSettings>::Write(
    const PlayerAnimator::IdleAnimationSettings& v) {
    return Json{{"idleType", static_cast<int>(v.idleType)},
                {"durationRange", {{"min", v.durationRange.min}, {"max", v.durationRange.max}}}};
}
