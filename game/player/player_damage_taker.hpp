#pragma once

#include "engine/core/signal.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/damage_taker.hpp"

class PlayerAgressor;
class PlayerEater;
class PlayerManager;

// The player's health. The player manager keeps it as the share `curHealthPercent` of the
// current maximum health, so it lasts across scenes and saves and keeps its proportion when the
// maximum changes. Attacks are scaled by the received-damage multiplier and ignored altogether
// while the player is invulnerable; other damage (hunger, poison) is never scaled. Each frame
// the alive, fed player out of combat regenerates `HealthRegenPerc` percent of its maximum per
// second (raising HealthRestored every such frame, also at full health). A new maximum raises
// HealthRestored; a respawn brings the player back with 40 percent of its maximum.
class PlayerDamageTaker : public DamageTaker {
  public:
    static constexpr float kRespawnHealthShare = 0.4f;

    // Authored: without it the player never counts as hungry.
    eng::Ref<PlayerEater> playerEater;

    float MaxHealth() const override;
    float CurHealth() const override;

    void OnMessage(const std::string& name) override;
    void Init();
    void SyncCombatHealthState();
    void SyncMaxHealth();
    void RestoreHealthWithModifier(float amount);
    bool IsHungry() const;
    bool IsInCombat() const;

    void Update() override;
    void OnRespawn() override;

  protected:
    void SetCurHealth(float value) override;
    float TakeDamageAnimationInterval() const override;
    float ReduceTakedDamage(float inputDamage) override;

  private:
    static PlayerManager* Manager();
    void Regenerate(float dt);

    eng::Ref<PlayerAgressor> agressor_;
    eng::Connection maxHealthChanged_;
};
