/*
 * Ties a creature's health to its level data: the maximum is refreshed on start, on respawn and on
 * a level change, and Update heals over time. The spawn info and the brain are looked up on first
 * use and cached, so a lookup that found nothing is repeated on the next call.
 */
#include "game/creatures/npc_damage_taker.hpp"

#include <algorithm>

#include "engine/time/time.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/ai_spawn_info.hpp"
#include "game/creatures/npc_manager.hpp"

AISpawnInfo* NpcDamageTaker::SpawnInfoRef() {
    if (!spawnInfo) spawnInfo = GetComponentInParent<AISpawnInfo>(true);
    return spawnInfo;
}

AIBrain* NpcDamageTaker::Brain() {
    if (!aiBrain) aiBrain = GetComponentInParent<AIBrain>(true);
    return aiBrain;
}

EnemyLevelData* NpcDamageTaker::LevelData() {
    // Level data in the spawn arguments takes precedence; the brain is asked only when there is
    // none.
    if (AISpawnInfo* info = SpawnInfoRef())
        if (AISpawnArgs* a = info->CreatureArgs(); a && a->enemyLevelData)
            return a->enemyLevelData.get();
    if (AIBrain* b = Brain()) return b->EnemyLevelData();
    return nullptr;
}

void NpcDamageTaker::SyncMaxHealth() {
    if (EnemyLevelData* d = LevelData()) maxHealth = d->MaxHealth();
}

void NpcDamageTaker::Start() {
    // Synced first, so the base class starts with the new maximum.
    SyncMaxHealth();
    DamageTaker::Start();
}

void NpcDamageTaker::OnRespawn() {
    SyncMaxHealth();
    DamageTaker::OnRespawn();
}

float NpcDamageTaker::TakeDamageAnimationInterval() const {
    return NpcManager::Tuning().TakeDamageAnimationInterval();
}

void NpcDamageTaker::Update() {
    DamageTaker::Update();
    const NpcManager* m = &NpcManager::Tuning();
    if (IsDead() || CurHealth() >= MaxHealth() || m->HealthRegenPerc() <= 0.0f) return;
    AIBrain* b = Brain();
    if (!b ||
        (b->CurState() != AIBrain::AI_State::PATROL && b->CurState() != AIBrain::AI_State::RETREAT))
        return;
    // With a maximum of 200, a rate of 5 and a frame of 0.1 s, this adds 1 point.
    const float next = std::min(MaxHealth(), CurHealth() + eng::Time::deltaTime() * MaxHealth() *
                                                               m->HealthRegenPerc() / 100.0f);
    // A frame with zero delta time gains nothing and so raises no event.
    if (next <= CurHealth()) return;
    SetCurHealth(next);
    FireRestoreEvent();
}

void NpcDamageTaker::ApplyLevelChange() {
    // Both values are read before the sync overwrites the maximum. Then 50 of 100 becomes 75 of
    // 150; an old maximum of 0 gives no share to keep, so the health is only clamped.
    const float oldMax = maxHealth;
    const float cur = CurHealth();
    SyncMaxHealth();
    const float health = oldMax > 0.0f ? std::clamp(cur * maxHealth / oldMax, 0.0f, maxHealth)
                                       : std::clamp(cur, 0.0f, maxHealth);
    SetCurHealth(health);
    FireRestoreEvent();
}
