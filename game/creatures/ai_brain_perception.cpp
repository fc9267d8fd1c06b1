/*
 * Decides whether the creature notices the player and where it wanders next. Detection goes from
 * plain vetoes (no living target, hiding, ignore effects) to hearing distance and then the view
 * cone. Patrol choice rests on patrolZonesInfo, a weight per habitat zone: moving on lowers the
 * current zone's weight and raises the others, then the next zone is drawn by weight from the
 * current one and its neighbours. InitPatrolWeights has to fill that map first; while it is empty
 * the draw returns the current zone.
 */
#include <algorithm>

#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/scene/transform.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/ai_spawner.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/creatures/enemy_level_data.hpp"
#include "game/creatures/habitat.hpp"
#include "game/creatures/habitat_zone.hpp"
#include "game/creatures/npc_manager.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_hide.hpp"
#include "game/player/player_manager.hpp"

namespace {
// A missing spawner or player manager counts as 1. The factors multiply: strength 1.5 with a
// detection multiplier of 0.5 leaves 0.75 of the tuned distances.
float PerceptionScale() {
    const AISpawner* s = AISpawner::Active();
    const float strength = s ? s->PerceptionStrength() : 1.0f;
    const float mult = PlayerManager::IsRegistered()
                           ? PlayerManager::Instance()->PlayerDetectionMultiplier()
                           : 1.0f;
    return strength * mult;
}
const EnemyArchetype* ArchetypeOf(const EnemyLevelData* d) {
    return d ? d->Archetype : nullptr;
}
}  // namespace

float AIBrain::HearingArea() const {
    return NpcManager::Tuning().HearingArea() * PerceptionScale();
}

float AIBrain::ViewDist() const {
    return NpcManager::Tuning().ViewDist() * PerceptionScale();
}

float AIBrain::ViewAngle() const {
    return NpcManager::Tuning().ViewAngle();
}

float AIBrain::AggroChance() const {
    const EnemyArchetype* a = ArchetypeOf(enemyLevelData);
    return a ? a->AggroChance() : 0.2f;
}

bool AIBrain::IsAlwaysAggressive() const {
    const EnemyArchetype* a = ArchetypeOf(enemyLevelData);
    return a && a->IsAlwaysAggressive();
}

bool AIBrain::RespectPlayerHiding() const {
    const EnemyArchetype* a = ArchetypeOf(enemyLevelData);
    return a && a->RespectPlayerHiding();
}

bool AIBrain::IsPlayerHidden() const {
    // A player without the hiding component is never hidden.
    const PlayerHide* hide = PlayerComponentCache::Get<PlayerHide>();
    return hide && hide->IsHidden();
}

// Pursuit and Attack do not consult this, so an effect that starts during a chase does not end it,
// whereas hiding does for creatures that respect it.
bool AIBrain::ShouldIgnorePlayerDetection() const {
    return GameplayEffectRegistry::Has(GameplayEffectType::EnemiesIgnorePlayerDetection) ||
           (type == AIType::Cat &&
            GameplayEffectRegistry::Has(GameplayEffectType::CatsIgnorePlayer));
}

float AIBrain::CurCommonAggro() const {
    return NpcManager::Tuning().CurCommonAggro();
}

// One roll fixes the temper until the next call. The fallback chance of 0.2 with a common aggro of
// 1.5 gives 0.3.
void AIBrain::CalcCurAggroState() {
    if (IsAlwaysAggressive()) {
        curAggroChance = 1.0f;
        isAgressive = true;
        return;
    }
    curAggroChance = AggroChance() * CurCommonAggro();
    isAgressive = eng::Random::Global().Value() < curAggroChance;
}

bool AIBrain::IsEnemyDetected() const {
    if (!hasTarget_ || IsTargetDead()) return false;
    if (RespectPlayerHiding() && IsPlayerHidden()) return false;
    if (ShouldIgnorePlayerDetection()) return false;
    const eng::Vec3 toTarget = TargetPos() - transform()->position();
    const float d = toTarget.Length();
    // Hearing ignores direction, so facing matters only between HearingArea and ViewDist.
    if (d <= HearingArea()) return true;
    if (d > ViewDist()) return false;
    // ViewAngle is the full cone: 120 degrees accepts up to 60 on either side.
    return eng::Angle(transform()->forward(), toTarget) <= ViewAngle() / 2.0f;
}

float AIBrain::AttackRange() const {
    return NpcManager::Tuning().AttackRange() + (_navAgent ? _navAgent->radius : 0.0f) +
           playerRadius_;
}

void AIBrain::InitPatrolWeights() {
    patrolZonesInfo.clear();
    if (!habitat) return;
    const auto& zones = habitat->Zones();
    for (HabitatZone* z : zones)
        patrolZonesInfo[z] = 1.0f / static_cast<float>(zones.size());
}

// The penalty is a share of the even weight 1/n. With four zones at 0.25 and a ratio of 0.5, this
// zone drops to 0.125 and each other one gains 0.125 / 4, reaching 0.28125.
void AIBrain::ReallocatePriority(HabitatZone* zone) {
    const auto it = patrolZonesInfo.find(zone);
    if (it == patrolZonesInfo.end()) return;
    const float n = static_cast<float>(patrolZonesInfo.size());
    const float old = it->second;
    const float next =
        std::clamp(old - (1.0f / n) * NpcManager::Tuning().PatrolZonePenaltyRatio(), 0.0f, 1.0f);
    it->second = next;
    for (auto& [z, w] : patrolZonesInfo)
        if (z != zone) w += (old - next) / n;
}

void AIBrain::GetZonesToChoose(HabitatZone* zone) {
    zonesToChoose.clear();
    zonesToChoose.push_back(zone);
    for (HabitatZone* z : zone->AdjacentZones())
        zonesToChoose.push_back(z);
}

// Lays the candidates' weights end to end and returns the one whose band holds r. Weights 0.125,
// 0.28125 and 0.28125 with r = 0.3 pick the second, whose band ends at 0.40625. Drawing up to the
// candidates' own sum means the weights need not total 1.
HabitatZone* AIBrain::ChooseNextPatrolZone() {
    const auto weight = [this](HabitatZone* z) {
        const auto it = patrolZonesInfo.find(z);
        return it == patrolZonesInfo.end() ? 0.0f : it->second;
    };
    float sum = 0.0f;
    for (HabitatZone* z : zonesToChoose)
        sum += weight(z);
    const float r = eng::Random::Global().Range(0.0f, sum);
    float a = 0.0f;
    for (HabitatZone* z : zonesToChoose) {
        const float w = weight(z);
        if (a <= r && r <= a + w) return z;
        a += w;
    }
    // Reached when rounding leaves r past the last band; the list is never empty because
    // GetZonesToChoose puts the current zone first.
    return zonesToChoose.front();
}

HabitatZone* AIBrain::NextPatrolZone(HabitatZone* current) {
    if (!current) return nullptr;
    ReallocatePriority(current);
    GetZonesToChoose(current);
    return ChooseNextPatrolZone();
}

// Needs a non-null curPatrolZone. If no mesh lies near the probe, the creature's own position is
// returned, so it stays put.
eng::Vec3 AIBrain::NextPatrolPos() {
    eng::Random& rnd = eng::Random::Global();
    eng::Vec3 dir{rnd.Range(-1.0f, 1.0f), 0.0f, rnd.Range(-1.0f, 1.0f)};
    dir = dir.Length() > 1e-5f ? dir.Normalized() : eng::Vec3{};
    const float r = curPatrolZone->Radius();
    const eng::Vec3 probe = curPatrolZone->Center() + dir * rnd.Range(0.0f, r);
    eng::NavMeshHit hit;
    const eng::NavMeshQueryFilter filter{_navAgent ? _navAgent->agentTypeID : 0,
                                         _navAgent ? _navAgent->areaMask : -1};
    if (eng::NavMesh::SamplePosition(probe, hit, 2.0f * r, filter)) return hit.position;
    return _navAgent ? _navAgent->nextPosition() : transform()->position();
}
