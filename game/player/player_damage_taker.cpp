/*
 * Binds the shared damage-taking logic to the player's stored health and adds regeneration and
 * respawn. While a manager is registered its health share is the real value, and the inherited
 * curHealth and maxHealth are copies refreshed by the sync methods. Without a manager those two
 * fields are the health itself.
 */
#include "game/player/player_damage_taker.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "game/foundation/managers.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_manager.hpp"

namespace {
constexpr const char* kRespawnTrigger = "Respawn";
}

PlayerManager* PlayerDamageTaker::Manager() {
    return PlayerManager::IsRegistered() ? PlayerManager::Instance() : nullptr;
}

float PlayerDamageTaker::MaxHealth() const {
    PlayerManager* pm = Manager();
    return pm ? pm->CurMaxHealth() : maxHealth;
}

float PlayerDamageTaker::CurHealth() const {
    PlayerManager* pm = Manager();
    // With a share of 0.25, a maximum of 120 gives 30 health; raising the maximum to 200 gives 50
    // without any healing.
    return pm ? pm->curHealthPercent * MaxHealth() : curHealth;
}

void PlayerDamageTaker::SetCurHealth(float value) {
    curHealth = value;
    PlayerManager* pm = Manager();
    if (!pm) return;
    const float max = MaxHealth();
    // A maximum of 0 holds no health at all: the share is 0 rather than a division by zero.
    pm->curHealthPercent = max > 0.0f ? std::clamp(value / max, 0.0f, 1.0f) : 0.0f;
}

float PlayerDamageTaker::TakeDamageAnimationInterval() const {
    PlayerManager* pm = Manager();
    return pm ? pm->TakeDamageAnimationInterval() : 0.0f;
}

float PlayerDamageTaker::ReduceTakedDamage(float inputDamage) {
    if (GameplayEffectRegistry::Has(GameplayEffectType::Invulnerable)) return 0.0f;
    PlayerManager* pm = Manager();
    return pm ? inputDamage * pm->ReceivedDamageMultiplier() : inputDamage;
}

void PlayerDamageTaker::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerDamageTaker::Init() {
    // The base set-up runs here, as part of handling the "Init" message, before the health copies
    // are synced.
    DamageTaker::Start();
    agressor_ = GetComponent<PlayerAgressor>();
    // The subscription is made only if a manager is registered at this moment.
    if (PlayerManager* pm = Manager())
        maxHealthChanged_ = pm->MaxHealth().Changed.Connect([this](ModChar&, const auto&) {
            // The copies are refreshed first so that listeners of the restore event read the new
            // maximum.
            SyncCombatHealthState();
            FireRestoreEvent();
        });
    SyncCombatHealthState();
}

void PlayerDamageTaker::SyncMaxHealth() {
    maxHealth = MaxHealth();
}

void PlayerDamageTaker::SyncCombatHealthState() {
    // The maximum goes first because CurHealth() works from the current maximum.
    SyncMaxHealth();
    curHealth = CurHealth();
}

void PlayerDamageTaker::RestoreHealthWithModifier(float amount) {
    PlayerManager* pm = Manager();
    RestoreHealth(amount * (pm ? pm->HealthRestorationMultiplier() : 1.0f));
}

bool PlayerDamageTaker::IsHungry() const {
    const PlayerEater* eater = playerEater.Get();
    return eater && eater->CurSatiety() <= 0.0f;
}

bool PlayerDamageTaker::IsInCombat() const {
    const PlayerAgressor* a = agressor_.Get();
    return a && a->IsInCombat();
}

void PlayerDamageTaker::Update() {
    DamageTaker::Update();
    Regenerate(eng::Time::deltaTime());
}

void PlayerDamageTaker::Regenerate(float dt) {
    PlayerManager* pm = Manager();
    if (!pm || IsDead() || IsHungry() || pm->HealthRegenPerc() <= 0.0f || IsInCombat()) return;
    // Percent per second times frame time: 2 percent of 100 health with a multiplier of 1 gives
    // 0.04 over a 0.02 s frame, before the restoration modifier.
    RestoreHealthWithModifier(pm->HealthRegenPerc() / 100.0f *
                              pm->HealthRegenMultiplier().FinalValue() * MaxHealth() * dt);
}

void PlayerDamageTaker::OnRespawn() {
    ResetTakeDamageAnimationTimer();
    SyncMaxHealth();
    // Asked before health is refilled, while the player still counts as dead; a respawn of a
    // living player plays no trigger.
    if (IsDead() && _animator) _animator->SetTrigger(kRespawnTrigger);
    // Health is set to the share, not raised to it, so a living player with more than 40 percent
    // is lowered.
    SetCurHealth(kRespawnHealthShare * MaxHealth());
    FireRestoreEvent();
}
