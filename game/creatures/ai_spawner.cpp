/*
 * Keeps a pooled population of creatures in step with the current balance row. Update decides when
 * one more is due, TrySpawn ranks the kinds, TrySpawnKind finds a habitat and a point on the
 * navigation mesh, and Spawn fills and activates a pooled object. Each spawn stores a callback in
 * its arguments, and through it OnUnspawn moves the record from the busy map back to the free map.
 * Initialize must come first, because Update does nothing without a player and a balance row. It
 * also connects the player and tuning events that adjust creatures already alive.
 */
#include "game/creatures/ai_spawner.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/ai_spawn_info.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/creatures/habitat.hpp"
#include "game/creatures/habitat_zone.hpp"
#include "game/creatures/npc_damage_taker.hpp"
#include "game/creatures/npc_manager.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_manager.hpp"

namespace {
constexpr const char* kDumpSection = "creatures";

// The tolerance is relative, one millionth of the larger magnitude, so zero matches only zero: 0
// against 0.001 allows a gap of just 1e-9. Idle kinds, with a ratio of exactly 0, therefore tie
// with each other.
bool NearlyEqual(float a, float b) {
    return std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b));
}

// Without a registered player manager the level counts as 1, so spawning and the choice of row
// still have a value to work with.
int PlayerLevel() {
    return PlayerManager::IsRegistered() ? PlayerManager::Instance()->levelingData.curLevel : 1;
}
}  // namespace

void AISpawner::OnSingletonInitialize() {
    active_ = this;
    StateDump::Register(
        kDumpSection, [this] { return DumpState(); }, this);
}

void AISpawner::OnSingletonDestroy() {
    subscriptions_.Clear();
    // The pointer is cleared only if it still names this object, so a spawner that has since taken
    // over stays active.
    if (active_ == this) active_ = nullptr;
    StateDump::Unregister(kDumpSection, this);
}

void AISpawner::Initialize(eng::GameObject* player) {
    // A repeated call returns before the connections below, which would otherwise run every
    // handler twice per event.
    if (isInitialized) return;
    isInitialized = true;
    playerGO = player;
    if (PlayerManager::IsRegistered()) {
        PlayerManager* pm = PlayerManager::Instance();
        subscriptions_ += pm->XpGained.Connect(
            [this](PlayerManager&, const XpGainedEventArgs&) { OnPlayerXpGained(); });
        subscriptions_ += pm->LeveledUp.Connect(
            [this](PlayerManager&, const LevelChangedArgs& a) { OnPlayerLeveledUp(a.CurLevel); });
    }
    subscriptions_ += NpcManager::Tuning().EnemyHealthMultiplier().Changed.Connect(
        [this](ModChar&, const ModChar::ChangedEventArgs&) { OnEnemyHealthMultiplierChanged(); });
    // Called directly to choose the first balance row, since Update stays idle until curBalance is
    // set and no event need have been raised yet.
    OnPlayerXpGained();
    CollectHabitats();
    spawnTimer.Restart(_spawnCooldown);
}

// Takes only the direct children of the parent that are active at this moment; a habitat activated
// later is not in the list. Habitats without zones stay listed, but IsHabitatAvailable turns them
// down.
void AISpawner::CollectHabitats() {
    habitats.clear();
    eng::GameObject* parent = habitatsParent.Get();
    if (!parent) return;
    for (eng::Transform* ch : parent->transform()->children())
        if (auto* h = ch->gameObject()->GetComponent<Habitat>();
            h && ch->gameObject()->activeInHierarchy())
            habitats.push_back(h);
    for (Habitat* h : habitats)
        if (h->Zones().empty())
            eng::Log::Error("AISpawner: habitat \"" + h->gameObject()->GetName() +
                            "\" has no grounded zones; no creature spawns there.");
}

// A kind listed with priority 0 counts as absent here, which matches TrySpawn skipping it.
bool AISpawner::HasPositiveAllocation(AIType kind) const {
    if (!curBalance) return false;
    for (const AIAllocation& a : curBalance->aiAllocations)
        if (a.aiType == kind && a.priority > 0.0f) return true;
    return false;
}

int AISpawner::BusyCount(AIType kind) const {
    int n = 0;
    for (const auto& [info, k] : busySpawnInfos)
        n += k == kind ? 1 : 0;
    return n;
}

// The row changes only when the level passes its upper bound. With rows 1-5 and 6-10, reaching
// level 6 drops the first and finds the second. If no row covers the new level, the current one
// stays. Where rows overlap, the first match wins. curBalance points into aiBalances, so that
// vector must not be resized or replaced while the pointer is in use.
void AISpawner::OnPlayerXpGained() {
    const int level = PlayerLevel();
    if (!curBalance || curBalance->maxPlayerLevel < level) {
        for (const AIBalance& b : aiBalances) {
            if (b.minPlayerLevel <= level && level <= b.maxPlayerLevel) {
                curBalance = &b;
                break;
            }
        }
    }
    // Reached without a row only when none has ever matched; the last one then serves as the
    // fallback.
    if (!curBalance && !aiBalances.empty()) curBalance = &aiBalances.back();
}

// Moves living creatures to the new level range. Each one keeps the range position rolled at its
// spawn, so one that was near the top of the old range is placed near the top of the new one.
void AISpawner::OnPlayerLeveledUp(int newLevel) {
    const EnemyLevelRange range =
        EnemyLevelRules::GetLevelRange(newLevel, NpcManager::Tuning().LevelRangePerc());
    for (const auto& [info, kind] : busySpawnInfos) {
        AISpawnArgs* args = info->CreatureArgs();
        auto* dt = info->gameObject()->GetComponentInChildren<NpcDamageTaker>(true);
        if (!args || !args->enemyLevelData || !dt || dt->IsDead()) continue;
        EnemyLevelData& d = *args->enemyLevelData;
        // ApplyLevelChange runs only when SetLevel returns true, so the damage taker is otherwise
        // left alone.
        if (d.SetLevel(EnemyLevelRules::GetLevelByRangePosition(range, d.LevelRangePosition)))
            dt->ApplyLevelChange();
    }
}

// Levels stay as they are; living creatures go through the same ApplyLevelChange as after a
// level-up, and dead ones are left out.
void AISpawner::OnEnemyHealthMultiplierChanged() {
    for (const auto& [info, kind] : busySpawnInfos)
        if (auto* dt = info->gameObject()->GetComponentInChildren<NpcDamageTaker>(true);
            dt && !dt->IsDead())
            dt->ApplyLevelChange();
}

void AISpawner::Update() {
    if (!playerGO.Get() || !curBalance) return;
    const int n = BusyCount();
    if (!isWarmupCompleted) {
        // Warmup adds one creature per call and returns. With a cap of 10 and no failures, ten
        // updates spawn and the eleventh ends the warmup. The first failed attempt ends it too.
        if (n < curBalance->maxAiCount && TrySpawn()) return;
        // Being below the cap here means TrySpawn has just failed, so a warmup that ended with a
        // full population logs nothing.
        if (n < curBalance->maxAiCount && !warmupFailureLogged) {
            warmupFailureLogged = true;
            eng::Log::Warning(
                "AISpawner: warmup stopped because no valid AI spawn option was found.");
        }
        isWarmupCompleted = true;
        spawnTimer.Restart(_spawnCooldown);
        return;
    }
    // Rounded up, so a small share still asks for at least one creature: 40 percent of 12 is 4.8,
    // which gives a minimum of 5.
    const int m = static_cast<int>(
        std::ceil(_minAiCountPerc * static_cast<float>(curBalance->maxAiCount) / 100.0f));
    // Below the minimum the cooldown is neither ticked nor awaited. A failed attempt is repeated
    // on the next update, and a success restarts the timer so that the slower refill begins with a
    // full wait.
    if (n < m) {
        if (TrySpawn()) spawnTimer.Restart(_spawnCooldown);
        return;
    }
    spawnTimer.Tick(eng::Time::deltaTime());
    // At the cap an expired timer is not restarted. After an attempt it is, whether or not a
    // creature was placed, so a failure here costs a whole cooldown.
    if (spawnTimer.Expired() && n < curBalance->maxAiCount) {
        TrySpawn();
        spawnTimer.Restart(_spawnCooldown);
    }
}

bool AISpawner::IsHabitatAvailable(Habitat* habitat, AIType kind) {
    return habitat->IsValid() && habitat->Allows(kind) && !habitat->Zones().empty();
}

// Chooses the kind with the lowest busy count divided by priority. With priorities 2 and 1 and
// busy counts 3 and 1 the ratios are 1.5 and 1, so the second kind goes first. A kind that cannot
// be placed is dropped and the next lowest is tried, until one spawns or none is left.
bool AISpawner::TrySpawn() {
    if (!curBalance) return false;
    leastSatisfiedAllocations.clear();
    std::vector<const AIAllocation*> candidates;
    for (const AIAllocation& a : curBalance->aiAllocations) {
        // This also keeps the division by priority below away from zero.
        if (a.priority <= 0.0f) continue;
        if (std::any_of(habitats.begin(), habitats.end(),
                        [&](Habitat* h) { return IsHabitatAvailable(h, a.aiType); }))
            candidates.push_back(&a);
    }
    while (!candidates.empty()) {
        float best = 0.0f;
        leastSatisfiedAllocations.clear();
        for (const AIAllocation* a : candidates) {
            const float ratio = static_cast<float>(BusyCount(a->aiType)) / a->priority;
            // The first candidate always enters the list, so the random pick below never faces an
            // empty one. A clearly lower ratio restarts the list, while a nearly equal one joins
            // it as a tie.
            if (leastSatisfiedAllocations.empty() || (ratio < best && !NearlyEqual(ratio, best))) {
                best = ratio;
                leastSatisfiedAllocations.assign(1, a);
            } else if (NearlyEqual(ratio, best)) {
                leastSatisfiedAllocations.push_back(a);
            }
        }
        const AIAllocation* pick = leastSatisfiedAllocations[static_cast<size_t>(
            eng::Random::Global().Range(0, static_cast<int>(leastSatisfiedAllocations.size())))];
        if (TrySpawnKind(pick->aiType)) return true;
        std::erase(candidates, pick);
    }
    return false;
}

// Compares squared distances, which give the same order without a square root. The start value of
// -1 lets a zone at distance 0 win, equal distances keep the earlier zone, and a habitat without
// zones gives null.
HabitatZone* AISpawner::FarthestZone(Habitat* habitat) const {
    const eng::Vec3 p = playerGO.Get() ? playerGO.Get()->transform()->position() : eng::Vec3{};
    HabitatZone* best = nullptr;
    float bestDist = -1.0f;
    for (HabitatZone* z : habitat->Zones()) {
        const float d = (z->Center() - p).SqrLength();
        if (d > bestDist) {
            best = z;
            bestDist = d;
        }
    }
    return best;
}

// The scheme and the agent type are settled first because they do not depend on the habitat;
// without them no habitat could help. Habitats are then tried from the highest FreeCooldown down,
// with a random choice among near ties.
bool AISpawner::TrySpawnKind(AIType kind) {
    NpcManager& npc = NpcManager::Tuning();
    EnemyArchetype* archetype = nullptr;
    EnemyScheme* scheme = nullptr;
    int agentType = 0;
    if (!npc.TryGetScheme(kind, EnemyRole::Simple, archetype, scheme)) return false;
    if (!npc.TryGetAgentTypeId(archetype->Size(), spawnEnvironment, agentType)) return false;
    std::vector<Habitat*> candidates;
    for (Habitat* h : habitats)
        if (IsHabitatAvailable(h, kind)) candidates.push_back(h);
    while (!candidates.empty()) {
        float best = -1.0f;
        equalCooldownHabitats.clear();
        for (Habitat* h : candidates) {
            if (equalCooldownHabitats.empty() ||
                (h->FreeCooldown() > best && !NearlyEqual(h->FreeCooldown(), best))) {
                best = h->FreeCooldown();
                equalCooldownHabitats.assign(1, h);
            } else if (NearlyEqual(h->FreeCooldown(), best)) {
                equalCooldownHabitats.push_back(h);
            }
        }
        Habitat* h = equalCooldownHabitats[static_cast<size_t>(
            eng::Random::Global().Range(0, static_cast<int>(equalCooldownHabitats.size())))];
        // Removed before the zone is tested, so the continue below moves on to another habitat and
        // the loop is sure to end.
        std::erase(candidates, h);
        HabitatZone* zone = FarthestZone(h);
        eng::NavMeshHit hit;
        if (!zone || !eng::NavMesh::SamplePosition(zone->Center(), hit, zone->Radius(),
                                                   eng::NavMeshQueryFilter{agentType, -1}))
            continue;
        // The result is final, with no further habitat tried: Spawn fails only when FetchSpawnInfo
        // has no object to give, and that does not depend on the habitat.
        return Spawn(h, zone, kind, archetype, scheme, agentType, hit.position);
    }
    return false;
}

// Walks spawnOrder_ rather than the free map, which is sorted by pointer, so the earliest created
// free record of the kind is reused. The record stays in the free map; Spawn moves it once it is
// ready.
AISpawnInfo* AISpawner::FetchSpawnInfo(AIType kind, EnemyArchetype* archetype) {
    for (AISpawnInfo* info : spawnOrder_)
        if (auto it = freeSpawnInfos.find(info); it != freeSpawnInfos.end() && it->second == kind)
            return info;
    // A random prefab is drawn only when a new object is made; a reused one keeps the model it was
    // created with.
    eng::PrefabRef prefab;
    if (!archetype->TryGetRandomPrefab(prefab)) {
        eng::Log::Error("AISpawner: Prefab for " + AITypeName(kind) +
                        " is not assigned in archetype.");
        return nullptr;
    }
    eng::GameObject* pool = objectPool.Get() ? objectPool.Get() : gameObject();
    eng::GameObject* go = prefab->Instantiate(pool->transform());
    if (!go) return nullptr;
    go->SetActive(false);
    auto* info = go->GetComponent<AISpawnInfo>();
    if (!info) info = go->AddComponent<AISpawnInfo>();
    spawnOrder_.push_back(info);
    freeSpawnInfos[info] = kind;
    return info;
}

bool AISpawner::Spawn(Habitat* habitat, HabitatZone* zone, AIType kind, EnemyArchetype* archetype,
                      EnemyScheme* scheme, int agentTypeId, eng::Vec3 position) {
    NpcManager& npc = NpcManager::Tuning();
    const EnemyLevelRange range =
        EnemyLevelRules::GetLevelRange(PlayerLevel(), npc.LevelRangePerc());
    float rangePos = 0.0f;
    const int level = EnemyLevelRules::RollLevel(range, rangePos);
    AISpawnInfo* info = FetchSpawnInfo(kind, archetype);
    // Leaving here changes nothing: the habitat has not been closed and neither map has been
    // touched.
    if (!info) return false;
    auto args = std::make_shared<AISpawnArgs>();
    args->unspawnCallback = [this](SpawnInfo& s) { OnUnspawn(s); };
    args->habitat = habitat;
    args->spawnZone = zone;
    args->enemyLevelData = std::make_unique<EnemyLevelData>(&npc, archetype, scheme,
                                                            EnemyRole::Simple, level, rangePos);
    args->navMeshAgentTypeId = agentTypeId;
    info->InitSpawn(args);
    info->transform()->SetPosition(position);
    habitat->Close();
    // Components are reset after the arguments and position are set, so OnRespawn can read them,
    // and before activation. The object is still inactive, hence the search that includes inactive
    // components.
    for (auto& c : info->gameObject()->GetComponentsInChildren<eng::Component>(true))
        if (auto* r = dynamic_cast<IRespawnable*>(c)) r->OnRespawn();
    info->gameObject()->SetActive(true);
    // Between calls a record sits in exactly one of the two maps; OnUnspawn makes the opposite
    // move.
    freeSpawnInfos.erase(info);
    busySpawnInfos[info] = kind;
    return true;
}

void AISpawner::OnUnspawn(SpawnInfo& s) {
    auto* info = dynamic_cast<AISpawnInfo*>(&s);
    const auto it = info ? busySpawnInfos.find(info) : busySpawnInfos.end();
    // A record that is not busy is ignored, so a second unspawn of the same creature does not
    // reset the habitat's cooldown again.
    if (it == busySpawnInfos.end()) return;
    info->gameObject()->SetActive(false);
    eng::GameObject* pool = objectPool.Get() ? objectPool.Get() : gameObject();
    info->transform()->SetParent(pool->transform());
    if (AISpawnArgs* a = info->CreatureArgs()) {
        if (a->habitat) a->habitat->ResetFreeCooldown();
        a->habitat = nullptr;
    }
    // The kind is read through the iterator, so this must come before the erase that invalidates
    // it.
    freeSpawnInfos[info] = it->second;
    busySpawnInfos.erase(it);
}

namespace {
// How far the creature stands from its navigation mesh (-1: none within 2 m).
float NavMeshDistance(const AISpawnInfo& info) {
    // An object without an agent is measured against agent type 0.
    const auto* agent = info.GetComponent<eng::NavMeshAgent>();
    const eng::NavMeshQueryFilter filter{agent ? agent->agentTypeID : 0, -1};
    eng::NavMeshHit hit;
    const eng::Vec3 p = info.transform()->position();
    return eng::NavMesh::SamplePosition(p, hit, 2.0f, filter) ? eng::Distance(hit.position, p)
                                                              : -1.0f;
}
}  // namespace

eng::Json AISpawner::DumpState() const {
    eng::Json list = eng::Json::array();
    // Creation order keeps the list stable between snapshots, unlike the pointer order of the map.
    // Pooled records are skipped here and appear only in the count.
    for (AISpawnInfo* info : spawnOrder_) {
        const auto it = busySpawnInfos.find(info);
        if (it == busySpawnInfos.end()) continue;
        const auto* brain = info->GetComponent<AIBrain>();
        const auto* dt = brain ? brain->DamageTaker() : nullptr;
        const eng::Vec3 p = info->transform()->position();
        list.push_back(
            {{"kind", AITypeName(it->second)},
             {"level", brain ? brain->EnemyLevel() : 1},
             {"state", AIBrain::StateName(brain ? brain->CurState() : AIBrain::AI_State::DISABLED)},
             {"health", dt ? dt->CurHealth() : 0.0f},
             {"maxHealth", dt ? dt->MaxHealth() : 0.0f},
             {"position", {p.x, p.y, p.z}},
             {"navMeshDistance", NavMeshDistance(*info)},
             {"culled", brain && brain->IsRenderDisabled()}});
    }
    return eng::Json{{"initialized", isInitialized},
                     {"spawned", list},
                     {"pooled", static_cast<int>(freeSpawnInfos.size())},
                     {"created", static_cast<int>(spawnOrder_.size())},
                     {"warmupCompleted", isWarmupCompleted}};
}
