#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator_types.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "game/foundation/timer.hpp"
#include "game/foundation/utils/float_range.hpp"

namespace eng {
class Animator;
}
class DamageTaker;
class PlayerAgressor;
class PlayerBrain;
class PlayerEater;
class PlayerMove;

// Feeds the mouse's locomotion into the model's animator and plays idle variety. At the end of
// every frame, once initialised by the brain's "Init": "forwardSpeed" (|forward speed|),
// "signedForwardSpeed", "vertSpeed" (only while the base layer is in or entering "Jump Start" or
// "Airborne", and then only away from the ground or while rising) and "isFalling" (away from
// the ground); the eater's eating and drinking reach "isEating" and "isDrinking" when the
// controller declares them. Each jump clears "isFalling" and plays "Base Layer.Jump.Jump Start"
// from its start. After `idleStartTimer` (5 s) of calm - not turning, alive, grounded, not
// falling, standing still, out of combat, no command running, neither eating nor drinking, tilted
// at most `extraIdleMaxTiltAngle` from world up - it sets "idleType" to a variant drawn from
// `idleAnimations` (never the one played last while another type exists), each for a uniform
// draw of its duration range, one after another while calm lasts; any frame without calm sets
// "idleType" back to 0 and restarts the count. A controller without the integer "idleType"
// gets no variants. Emits nothing.
class PlayerAnimator : public eng::Component {
  public:
    enum class IdleType { Default = 0, Idle1 = 1, Idle2 = 2, Lie = 3 };

    class IdleAnimationSettings {
      public:
        IdleAnimationSettings() = default;
        IdleAnimationSettings(PlayerAnimator::IdleType type, FloatRange range)
            : idleType(type), durationRange(range) {}
        PlayerAnimator::IdleType IdleType() const { return idleType; }
        FloatRange DurationRange() const { return durationRange; }

        PlayerAnimator::IdleType idleType = PlayerAnimator::IdleType::Default;
        FloatRange durationRange;
    };

    // Animation parameter and state names.
    static constexpr const char* kIdleType = "idleType";
    static constexpr const char* kForwardSpeed = "forwardSpeed";
    static constexpr const char* kSignedForwardSpeed = "signedForwardSpeed";
    static constexpr const char* kVertSpeed = "vertSpeed";
    static constexpr const char* kIsFalling = "isFalling";
    static constexpr const char* kIsEating = "isEating";
    static constexpr const char* kIsDrinking = "isDrinking";
    static constexpr const char* kJumpStartPath = "Base Layer.Jump.Jump Start";
    static constexpr const char* kJumpStart = "Jump Start";
    static constexpr const char* kAirborne = "Airborne";
    static constexpr const char* kInitMessage = "Init";

    // Authored.
    float extraIdleMaxTiltAngle = 40.0f;
    std::vector<IdleAnimationSettings> idleAnimations{{IdleType::Idle1, {3.0f, 6.0f}},
                                                      {IdleType::Idle2, {3.0f, 6.0f}},
                                                      {IdleType::Lie, {3.0f, 6.0f}}};

    void OnMessage(const std::string& name) override;
    void Init();
    void LateUpdate() override;
    void OnDestroy() override;
    void OnJump();

    bool IsInited() const { return isInited_; }
    IdleType CurIdleType() const { return curIdleType; }
    const Tolmek::Timer& IdleStartTimer() const { return idleStartTimer; }
    const Tolmek::Timer& IdleDurationTimer() const { return idleDurationTimer; }
    bool CanUseIdle() const;

  private:
    void InitializeIdleState();
    void ResetIdleState();
    void UpdateAirborneState();
    void UpdateActivityParameters();
    void UpdateIdleState(float dt);
    void PlayNextIdle();
    bool TryGetNextIdleAnimation(IdleAnimationSettings& out);
    bool IsDefaultIdle() const;
    bool ShouldUpdateVertSpeed() const;
    bool IsAirborneState() const;
    bool IsTurning() const;
    bool HasParameter(int32_t nameHash, eng::AnimatorControllerParameterType kind) const;

    Tolmek::Timer idleStartTimer{5.0f};
    Tolmek::Timer idleDurationTimer{0.0f, 0.0f};
    IdleType curIdleType = IdleType::Default;
    eng::Animator* animator_ = nullptr;
    PlayerMove* move_ = nullptr;
    DamageTaker* damageTaker_ = nullptr;
    PlayerAgressor* agressor_ = nullptr;
    PlayerBrain* brain_ = nullptr;
    PlayerEater* eater_ = nullptr;
    int prevIdleType = 0;
    eng::Quat prevYawRotation{};
    bool hasIdleTypeParameter = false;
    bool hasEatingParameters_ = false;
    bool isInited_ = false;
};

// Authored as {"idleType": 1, "durationRange": {"min": 3, "max": 6}}.
template <>
struct eng::FieldTraits<PlayerAnimator::IdleAnimationSettings> {
    static const char* TypeName() { return "idle animation"; }
    static bool Read(const Json& j, PlayerAnimator::IdleAnimationSettings& out, std::string& err);
    static Json Write(const PlayerAnimator::IdleAnimationSettings& v);
};
