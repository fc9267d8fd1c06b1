/*
 * Carries a hit from its amount to the health change, the animation, the signals and finally
 * death. TakeDamage stores the new health, emits DamageTaken and, if the health is gone, calls
 * StartDying, which emits DeathStarted and starts the routine that emits Died after dieInterval.
 * RestoreHealth and OnRespawn raise the health and then stop that routine if the taker is alive
 * again. Handlers run inside these calls and may change the health, so it is read again after
 * signals.
 */
#include "game/foundation/damage_taker.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/input.hpp"

namespace {

constexpr const char* kNegativeRestoreLog = "Negative val: RestoreHealth()";
// A NaN amount would leave the health at NaN, where the taker can neither die nor heal.
constexpr const char* kNaNDamageLog = "NaN val: TakeDamage()";
constexpr const char* kNaNRestoreLog = "NaN val: RestoreHealth()";
constexpr const char* kRespawnTrigger = "Respawn";

// The list must not be empty; both callers check that first.
const std::string& PickRandom(const std::vector<std::string>& list) {
    return list[static_cast<size_t>(eng::Random::Global().Range(0, static_cast<int>(list.size())))];
}

}  // namespace

void DamageTaker::Start() {
    audioSource = GetComponent<eng::AudioSource>();
    _animator = GetComponentInChildren<eng::Animator>(true);
}

void DamageTaker::Update() {
    takeDamageAnimationTimer.Tick(eng::Time::deltaTime());
}

void DamageTaker::TakeDamage(const void* damageDealer, float amount, bool isAttack) {
    if (IsDead()) return;
    // The sign is dropped, so -5 costs as much health as 5.
    amount = std::fabs(amount);
    // Only attacks pass through the reduction. The NaN test comes after it, so a NaN produced by
    // an override is caught too.
    if (isAttack && !std::isnan(amount)) amount = ReduceTakedDamage(amount);
    if (std::isnan(amount)) {
        eng::Log::Error(kNaNDamageLog);
        return;
    }
    if (amount == 0.0f) return;
    // A hit on a living taker opens a new chance to credit the kill.
    isPlayerFamilyKillRegistered = false;

    const float maxValue = MaxHealth();
    const float current = CurHealth();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. Health above the maximum is also cut: 120 with a maximum of 100 and a hit of 5
    // ends at 100, not 115.
    SetCurHealth(std::clamp(current - amount, 0.0f, std::max(0.0f, maxValue)));
    const float newHealth = CurHealth();

    PlayDamageAnimation(newHealth, isAttack);
    if (newHealth <= 0.0f && dieClip.clip && audioSource)
        audioSource->PlayOneShot(dieClip.clip, dieClip.volume);

    DamageTaken.Emit(*this, DamageTakenArgs{this, damageDealer, isAttack});
    // Checked after DamageTaken, so a handler that heals the taker at that point prevents the
    // death.
    if (curHealth == 0.0f) StartDying();
    Tolmek::Input::FireQuestEvent(QuestEventType::Cure);
}

// A surviving taker plays a hurt animation only for attacks, and no more often than the interval
// allows; an interval of 0 means no waiting. A killing hit ignores both conditions.
void DamageTaker::PlayDamageAnimation(float newHealth, bool isAttack) {
    if (!_animator) return;
    if (newHealth > 0.0f) {
        const float interval = TakeDamageAnimationInterval();
        if (!isAttack || takeDamageTriggersNames.empty()) return;
        if (interval > 0.0f && !takeDamageAnimationTimer.Expired()) return;
        _animator->SetTrigger(PickRandom(takeDamageTriggersNames));
        takeDamageAnimationTimer.Restart(interval);
        return;
    }
    if (dieTriggersNames.empty()) return;
    // A hurt trigger still pending could otherwise play over or after the death animation.
    for (const auto& t : takeDamageTriggersNames)
        _animator->ResetTrigger(t);
    _animator->SetTrigger(PickRandom(dieTriggersNames));
}

void DamageTaker::StartDying() {
    // Ends an earlier countdown, so that two of them cannot each emit Died.
    dyingRoutine_.Stop();
    DeathStarted.Emit(*this);
    // The taker may have been given health back by a DeathStarted handler.
    if (IsDead()) dyingRoutine_ = StartRoutine(DyingSequence());
}

eng::Task<void> DamageTaker::DyingSequence() {
    co_await eng::WaitForSeconds(dieInterval);
    Died.Emit(*this);
}

void DamageTaker::CancelDyingIfAlive() {
    // Healing that leaves the health at zero, such as RestoreHealth(0), lets the death go on.
    if (!IsDead()) dyingRoutine_.Stop();
}

void DamageTaker::RestoreHealth(float amount) {
    if (std::isnan(amount)) {
        eng::Log::Error(kNaNRestoreLog);
        return;
    }
    if (amount < 0.0f) {
        eng::Log::Error(kNegativeRestoreLog);
        return;
    }
    // Turns infinity into the largest float; the clamp below then gives full health.
    amount = std::min(amount, std::numeric_limits<float>::max());
    SetCurHealth(std::clamp(CurHealth() + amount, 0.0f, std::max(0.0f, MaxHealth())));
    CancelDyingIfAlive();
    HealthRestored.Emit(*this);
    Tolmek::Input::FireQuestEvent(QuestEventType::Cure);
}

void DamageTaker::OnRespawn() {
    takeDamageAnimationTimer.SetToZero();
    // Has to come before the health is refilled, since IsDead() is false afterwards.
    if (IsDead() && _animator) _animator->SetTrigger(kRespawnTrigger);
    SetCurHealth(MaxHealth());
    CancelDyingIfAlive();
    HealthRestored.Emit(*this);
}

bool DamageTaker::TryRegisterPlayerFamilyKill() {
    if (!IsDead() || isPlayerFamilyKillRegistered) return false;
    // Stays set through a respawn and is cleared by the next hit that costs health.
    isPlayerFamilyKillRegistered = true;
    return true;
}
