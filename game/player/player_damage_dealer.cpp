/*
 * Turns an accepted attack into a swing, a hit on the detected target and, on death, an experience
 * reward. TryAttack() runs PlaySwing() and then Hit(), which either reports the kill at once or
 * remembers the target. Update() then watches that target for a while, so a later death from
 * another cause still goes through Kill(). Kill() raises killEnemyEvent, and the handler connected
 * in Init() does the crediting.
 */
#include "game/player/player_damage_dealer.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/time/time.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/family_contracts.hpp"
#include "game/player/player_combat_creatures.hpp"
#include "game/player/player_damage_taker.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/player/player_target_detector.hpp"

namespace {
PlayerManager* Manager() {
    return PlayerManager::IsRegistered() ? PlayerManager::Instance() : nullptr;
}

// The list must not be empty, as there would be no element to return; callers test that first.
template <class T>
const T& PickRandom(const std::vector<T>& list) {
    return list[static_cast<size_t>(eng::Random::Global().Range(0, static_cast<int>(list.size())))];
}
}  // namespace

void PlayerDamageDealer::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerDamageDealer::Init() {
    layerMask = eng::Layers::GetMask(attackLayerMask);
    audioSource_ = GetComponent<eng::AudioSource>();
    animator_ = GetComponentInChildren<eng::Animator>(true);
    damageTaker_ = GetComponent<PlayerDamageTaker>();
    eater_ = GetComponent<PlayerEater>();
    detector_ = GetComponent<PlayerTargetDetector>();
    connections += killEnemyEvent.Connect([](DamageTaker& c) { CreditKill(c); });
}

float PlayerDamageDealer::Damage() const {
    PlayerManager* pm = Manager();
    return pm ? pm->CurDamage() : 0.0f;
}

bool PlayerDamageDealer::TryAttack() {
    if (attackCooldown < attackInterval) return false;
    // The wait restarts before the hit is resolved, so a swing that finds no target costs the full
    // interval too.
    attackCooldown = 0.0f;
    PlaySwing();
    Hit();
    return true;
}

void PlayerDamageDealer::PlaySwing() {
    if (animator_ && !attackTriggersNames.empty())
        animator_->SetTrigger(PickRandom(attackTriggersNames));
    if (!attackClips.empty() && audioSource_) {
        const AudioClipVolume& c = PickRandom(attackClips);
        if (c.clip) audioSource_->PlayOneShot(c.clip, c.volume);
    }
}

void PlayerDamageDealer::Hit() {
    AIBrain* target = detector_ ? detector_->AttackTarget() : nullptr;
    DamageTaker* creature = CombatCreatures::Health(target);
    if (!creature || creature->IsDead()) return;
    const float amount = Damage();
    // Damage() is 0 without a manager, so this return also keeps the manager calls below from
    // running without one.
    if (amount <= 0.0f) return;
    creature->TakeDamage(this, amount, true);
    if (eater_) eater_->ChangeSatiety(-Manager()->SatietyPerHit());
    PlayerManager* pm = Manager();
    // The share is a percentage of the maximum: with p = 5 and a maximum health of 200, 10 points
    // are restored before the health modifier.
    if (const float p = pm->HitRestorePercent(); p > 0.0f) {
        if (damageTaker_)
            damageTaker_->RestoreHealthWithModifier(p / 100.0f * damageTaker_->MaxHealth());
        if (eater_) eater_->ChangeSatiety(p / 100.0f * eater_->MaxSatiety());
    }
    HitEnemyEvent.Emit(*creature);
    if (creature->IsDead()) {
        Kill(*creature);
        return;
    }
    // A surviving target is remembered, and every further hit starts its time window again from
    // zero.
    myLastTarget = creature;
    myAggroCooldown = 0.0f;
    myAggro = true;
}

void PlayerDamageDealer::Kill(DamageTaker& creature) {
    myAggro = false;
    // Forgetting the target before the event is raised keeps Update() from reporting the same
    // death again.
    myLastTarget.Reset();
    killEnemyEvent.Emit(creature);
}

// Each death is credited once, whoever reports it; the family credits it when the player has one.
void PlayerDamageDealer::CreditKill(DamageTaker& creature) {
    // A family that accepts the kill takes over the whole reward, so the player's own gain below
    // is skipped.
    if (IPlayerFamily* family = Contract<IPlayerFamily>::Get();
        family && family->CreditPlayerKill(creature))
        return;
    AIBrain* brain = CombatCreatures::OnObject(creature.gameObject());
    // The registration on the creature is the once-per-death gate, so it is tried only after a
    // brain is found to supply the experience.
    if (!brain || !creature.TryRegisterPlayerFamilyKill()) return;
    PlayerProgressionProcessor::ApplyExpGain(CombatCreatures::ExpForKill(brain));
}

void PlayerDamageDealer::Update() {
    const float dt = eng::Time::deltaTime();
    if (attackCooldown < attackInterval) attackCooldown += dt;
    if (myAggro) {
        if (myAggroCooldown < myAggroInterval) {
            myAggroCooldown += dt;
        } else {
            myLastTarget.Reset();
            myAggro = false;
        }
    }
    // Checked after the window has been updated, so a target dropped in this frame no longer
    // counts.
    if (DamageTaker* last = myLastTarget.Get(); last && last->IsDead()) Kill(*last);
}
