#pragma once

#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/damage_taker.hpp"

class PlayerDamageTaker;
class PlayerEater;
class PlayerTargetDetector;
namespace eng {
class Animator;
class AudioSource;
}  // namespace eng

// The player's hit. An attack is accepted once `attackInterval` has passed since the last one
// (the first waits it too): it plays a random swing trigger and sound and hits the detector's
// target with the player's damage, costing satiety and giving back the hit-restore share of
// health and satiety. Raises HitEnemyEvent after every damaging hit and killEnemyEvent when the
// creature dies of it, or dies of anything within `myAggroInterval` seconds of the player's last
// hit on it. A kill gives the player the creature's experience once per death.
class PlayerDamageDealer : public eng::Component {
  public:
    // Authored.
    float attackInterval = 0.5f;
    float attackRange = 3.0f;
    float attackBoxSize = 3.0f;
    std::vector<std::string> attackLayerMask{"AI"};
    std::vector<std::string> attackTriggersNames;
    std::vector<AudioClipVolume> attackClips;
    float myAggroInterval = 5.0f;
    bool showGizmos = false;

    eng::Signal<DamageTaker&> HitEnemyEvent;
    eng::Signal<DamageTaker&> killEnemyEvent;

    float Damage() const;
    float AttackInterval() const { return attackInterval; }
    const std::vector<AudioClipVolume>& AttackClips() const { return attackClips; }
    float AttackRangeOffset() const { return attackRange; }
    float AttackRangeRadius() const { return attackBoxSize; }
    int AttackLayerMask() const { return layerMask; }
    float AttackCooldown() const { return attackCooldown; }
    DamageTaker* MyLastTarget() const { return myLastTarget.Get(); }

    bool TryAttack();

    void OnMessage(const std::string& name) override;
    void Init();
    void Update() override;

  private:
    void PlaySwing();
    void Hit();
    void Kill(DamageTaker& creature);
    static void CreditKill(DamageTaker& creature);

    int layerMask = 0;
    eng::AudioSource* audioSource_ = nullptr;
    eng::Animator* animator_ = nullptr;
    PlayerDamageTaker* damageTaker_ = nullptr;
    PlayerEater* eater_ = nullptr;
    PlayerTargetDetector* detector_ = nullptr;
    float attackCooldown = 0.0f;
    bool myAggro = false;
    float myAggroCooldown = 0.0f;
    eng::Ref<DamageTaker> myLastTarget;
};
