#pragma once

#include <limits>
#include <vector>

#include "engine/scene/component.hpp"
#include "game/foundation/timer.hpp"
#include "game/foundation/utils/float_range.hpp"

namespace eng {
class Animator;
class NavMeshAgent;
class Random;
}  // namespace eng
class AIBrain;

// Drives a creature's animation parameters at the end of every frame from its agent and its
// brain: "speed" (the agent's speed), "isInCombat" (pursuing or attacking, when the controller
// has it), "walkType" (a walk variant drawn by weight each time the creature starts walking out
// of combat) and "idleType" (a special idle drawn by weight while it stands in a patrol wait, or
// a combat idle while it stands in a fight, each held for its drawn length; a patrol idle never
// outlasts the wait). Idles switch only while the base layer rests in an "Idle"-tagged state;
// standing half a second outside one logs one warning per component.
class NpcAnimator : public eng::Component {
  public:
    struct IdleAnimationSettings {
        int idleType = 1;
        float priority = 1.0f;  // random weight; 0 or less disables the row
        FloatRange durationRange{3.0f, 6.0f};
    };
    struct WalkAnimationSettings {
        int walkType = 0;
        float priority = 1.0f;
    };

    static constexpr const char* IdleStateTag = "Idle";
    static constexpr float moveSpeedThreshold = 0.01f;
    static constexpr float idleTagWarningDelay = 0.5f;
    static constexpr const char* SpeedParameter = "speed";
    static constexpr const char* IdleTypeParameter = "idleType";
    static constexpr const char* WalkTypeParameter = "walkType";
    static constexpr const char* InCombatParameter = "isInCombat";

    // Authored.
    std::vector<IdleAnimationSettings> idleAnimations;
    std::vector<IdleAnimationSettings> combatIdleOverrides;
    std::vector<WalkAnimationSettings> walkAnimations;

    // One pass over the rows with a positive priority whose minimum length fits `lengthLimit`,
    // each picked with probability proportional to its priority; `length` is drawn between the
    // row's minimum and the smaller of its maximum and the limit. Null when no row qualifies.
    static const IdleAnimationSettings* DrawIdle(const std::vector<IdleAnimationSettings>& rows,
                                                 float lengthLimit, float& length,
                                                 eng::Random& random);
    // 0 when no row has a positive priority.
    static int DrawWalk(const std::vector<WalkAnimationSettings>& rows, eng::Random& random);

    bool HasSelectedIdleType() const { return normal_.has; }
    int SelectedIdleType() const { return normal_.type; }
    bool HasSelectedCombatIdleType() const { return combat_.has; }
    int SelectedCombatIdleType() const { return combat_.type; }
    float IdleTimeLeft() const { return normal_.timer.TimeLeft(); }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    struct IdleChoice {
        Tolmek::Timer timer{0.0f};
        int type = 0;
        bool has = false;
    };
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    void Resolve();
    void ResetAll();
    void ResetChoice(IdleChoice& choice);
    void ClearChoice(IdleChoice& choice);
    void UpdateMoving(bool inCombat);
    void UpdateStanding(bool inCombat, float dt);
    void RunIdle(IdleChoice& choice, const std::vector<IdleAnimationSettings>& rows, float limit,
                 bool reapply, float dt);
    void CountTowardWarning(float dt);

    eng::Animator* animator_ = nullptr;
    eng::NavMeshAgent* navAgent_ = nullptr;
    AIBrain* brain_ = nullptr;
    IdleChoice normal_;
    IdleChoice combat_;
    bool wasMoving = false;
    bool wasInCombat = false;
    bool shouldRestoreCombatIdle = false;
    bool loggedMissingIdleTagWarning = false;
    float idleTagWarningTime = 0.0f;
    bool hasInCombatKey = false;
};
