#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/signal.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/component.hpp"
#include "game/foundation/timer.hpp"

namespace eng {
class Animator;
class AudioSource;
}  // namespace eng

// A clip played once at a volume (a death sound, a swing sound).
struct AudioClipVolume {
    eng::AudioClipPtr clip;
    float volume = 1.0f;
};

// Authored as {"clip": content path, "volume": number}.
template <>
struct eng::FieldTraits<AudioClipVolume> {
    static const char* TypeName() { return "clip and volume"; }
    static bool Read(const Json& j, AudioClipVolume& out, std::string& err) {
        if (!j.is_object()) return err = "expected an object with clip and volume", false;
        AudioClipVolume v;
        if (j.contains("clip") && !FieldTraits<AudioClipPtr>::Read(j["clip"], v.clip, err))
            return false;
        if (j.contains("volume") && !FieldTraits<float>::Read(j["volume"], v.volume, err))
            return false;
        out = v;
        return true;
    }
    static Json Write(const AudioClipVolume& v) {
        return Json{{"clip", FieldTraits<AudioClipPtr>::Write(v.clip)}, {"volume", v.volume}};
    }
};

// Something a spawner can bring back: it restores its own state on respawn.
class IRespawnable {
  public:
    virtual ~IRespawnable() = default;
    virtual void OnRespawn() = 0;
};

// The health component of the player and of every creature. A killing hit raises DamageTaken and
// DeathStarted in the same call, and Died follows `dieInterval` seconds of game time later; hits
// on a dying or dead taker are ignored. Health given back during the dying interval cancels the
// pending Died, so each death raises Died at most once.
class DamageTaker : public eng::Component, public IRespawnable {
  public:
    struct DamageTakenArgs {
        DamageTaker* Target = nullptr;
        const void* Dealer = nullptr;
        bool IsAttack = false;
    };

    // Authored.
    float maxHealth = 100.0f;
    float curHealth = 100.0f;
    float dieInterval = 2.0f;
    std::vector<std::string> takeDamageTriggersNames{"TakeDamage"};
    std::vector<std::string> dieTriggersNames{"Die"};
    AudioClipVolume dieClip;

    eng::Signal<DamageTaker&, const DamageTakenArgs&> DamageTaken;
    eng::Signal<DamageTaker&> HealthRestored;
    eng::Signal<DamageTaker&> DeathStarted;
    eng::Signal<DamageTaker&> Died;

    virtual float MaxHealth() const { return maxHealth; }
    virtual float CurHealth() const { return curHealth; }
    bool IsDead() const { return CurHealth() <= 0.0f; }
    // Between DeathStarted and Died.
    bool IsDying() const { return dyingRoutine_.IsRunning(); }

    void TakeDamage(const void* damageDealer, float amount, bool isAttack);
    void RestoreHealth(float amount);
    void OnRespawn() override;
    // True once per death: marks it as credited to whoever killed.
    bool TryRegisterPlayerFamilyKill();

    void Start() override;
    void Update() override;

  protected:
    virtual void SetCurHealth(float value) { curHealth = value; }
    virtual float TakeDamageAnimationInterval() const { return 0.0f; }
    virtual float ReduceTakedDamage(float inputDamage) { return inputDamage; }
    void FireRestoreEvent() { HealthRestored.Emit(*this); }
    void ResetTakeDamageAnimationTimer() { takeDamageAnimationTimer.SetToZero(); }

    eng::Animator* _animator = nullptr;
    eng::AudioSource* audioSource = nullptr;
    Tolmek::Timer takeDamageAnimationTimer{0.0f};
    bool isPlayerFamilyKillRegistered = false;

  private:
    void PlayDamageAnimation(float newHealth, bool isAttack);
    void StartDying();
    void CancelDyingIfAlive();
    eng::Task<void> DyingSequence();
    eng::RoutineHandle dyingRoutine_;
};
