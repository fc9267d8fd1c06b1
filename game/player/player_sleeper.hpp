#pragma once

#include <functional>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/kinds/domain_kinds.hpp"

class DamageTaker;
class PlayerBrain;
class PlayerManager;

// Owns the mouse's cheerfulness over game time and its sleep. Every `cheerfulDecInterval` seconds
// of game time cheerfulness changes by `CheerfulDecValue` (the authored loss times the side's
// decay factor), never below 0 nor above `MaxCheerful`; reaching 0 requests an automatic sleep
// through the input hub. A sleep is instantaneous: it restores `_sleepNestRestore` percent in a
// hole whose side's bedroom nest is built and not worn out, `_sleepBrokenNestRestore` in any other
// hole room and `_sleepOutsideHoleRestore` outside the holes; a dead player or one in combat is
// refused. Emits the static `Slept` after every sleep, with whether exhaustion asked for it.
// While the player is in a hole room and the sleep is ready, `sleepButtonCode` presses the sleep
// button for the brain.
class PlayerSleeper : public eng::Component, public IRespawnable {
  public:
    using LocationType = ::LocationType;
    struct SleepArgs {
        bool IsAutomatic = false;
    };
    // Where a sleep took place, as it decides the restored share.
    enum class SleepPlace { OutsideHole, BrokenNest, Nest };

    static constexpr int kHoleMask = 238;  // every hole room of both sides

    // Authored.
    float cheerfulDecInterval = 60.0f;
    float cheerfulDecValue = -4.0f;
    int HoleMask = kHoleMask;
    eng::KeyCode sleepButtonCode = eng::KeyCode::Z;

    static eng::Signal<PlayerSleeper&, const SleepArgs&>& Slept();

    void OnMessage(const std::string& name) override;
    void Init();
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnRespawn() override;

    float MaxCheerful() const { return _maxCheerful; }
    void SetMaxCheerful(float value) { _maxCheerful = value; }
    float CurCheerful() const;
    void SetCurCheerful(float value);
    float CheerfulDecValue() const;
    void CheerfulChange(float amount);
    LocationType PlayerLocation() const;
    bool IsPlayerInHole() const;
    bool IsInHole() const { return IsPlayerInHole(); }
    bool IsPlayerInForest() const;
    bool CanSleepInHole() const;
    SleepPlace CurSleepPlace() const;
    bool TrySleep();
    void RestoreCheerful() { SetCurCheerful(_maxCheerful); }

    int SleepCount() const { return sleepCount_; }
    float CheerfulDecCooldown() const { return cheerfulDecCooldown; }

    // The "sleeper" section of the state snapshot: cheerfulness on its scale, the pending
    // automatic sleep, the number of sleeps and the last one's place and restored share.
    eng::Json StateSection() const;

  private:
    PlayerManager* Manager() const;
    bool IsDead() const;
    float RestorePercent(SleepPlace place) const;
    void BindSleepCommand();

    float _maxCheerful = 100.0f;
    float _curCheerful = 100.0f;
    float cheerfulDecCooldown = 0.0f;
    DamageTaker* damageTaker_ = nullptr;
    PlayerBrain* brain_ = nullptr;
    bool registered_ = false;
    int sleepCount_ = 0;
    bool lastAutomatic_ = false;
    float lastRestorePercent_ = 0.0f;
    SleepPlace lastPlace_ = SleepPlace::OutsideHole;
};
