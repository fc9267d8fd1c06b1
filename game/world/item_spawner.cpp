/*
 * Runs the spawner's life cycle: spawning creates a record tied to a spawn point, and a separate
 * distance check gives that record a pooled scene object or takes it away. Initialize must succeed
 * before Update does anything; then a warm-up fills the kinds, and per-kind timers take over. Two
 * maps link records with their shown items in both directions and have to change together. Records
 * are owned by their kind's list, while points, maps and queues hold raw pointers to them, so
 * removal goes through DespawnRecord.
 */
#include "game/world/item_spawner.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/items/food.hpp"
#include "game/items/item.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/spawned_item_drop.hpp"

ItemSpawner::ItemSpawner() = default;
// Another spawner may have taken over the instance since, so the pointer is cleared just when it
// still refers to this one.
ItemSpawner::~ItemSpawner() {
    if (instance_ == this) instance_ = nullptr;
}

void ItemSpawner::Awake() {
    instance_ = this;
}

void ItemSpawner::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
    // The connected callback captures `this`, so the connection is let go along with the
    // component.
    dropConnection_ = {};
}

std::string ItemSpawner::OwnerText() const {
    return "ItemSpawner '" + (gameObject() ? gameObject()->GetName() : std::string()) + "'";
}

// Repeated calls after a success do nothing. Any failure leaves `isInitialized` false, which keeps
// Update idle and lets a later call try again.
void ItemSpawner::Initialize(eng::GameObject* playerGO) {
    if (isInitialized) return;
    if (!playerGO) return eng::Log::Error("ItemSpawner не может инициализироваться без игрока");
    if (!objectPool) return eng::Log::Error("ItemSpawner требует назначенный Object Pool");
    if (!distributionBoundsTransform)
        return eng::Log::Error("ItemSpawner требует назначенный Transform границ распределения");
    if (!BuildRuntimes()) {
        // A failure at a later config may leave earlier kinds built. Both containers are emptied
        // together because the map points into the objects the vector owns.
        itemSpawnRuntimes.clear();
        typeToItemSpawnRuntime.clear();
        return;
    }
    waterLayer = eng::Layers::NameToLayer("Water");
    playerTransform = playerGO->transform();
    dropConnection_ =
        Item::DropStateChanged().Connect([this](Item* item) { OnItemDropStateChanged(item); });
    isInitialized = true;
    // No records exist yet, so this is true here just when no kind has a maximum above 0; the
    // spawn timers then start without a warm-up.
    isWarmupCompleted = AllKindsFull();
    if (isWarmupCompleted)
        for (auto& r : itemSpawnRuntimes)
            r->spawnTimer.Restart();
}

bool ItemSpawner::BuildRuntimes() {
    if (itemSpawnConfigs.empty()) {
        eng::Log::Error("ItemSpawner не содержит настроек предметов");
        return false;
    }
    for (size_t i = 0; i < itemSpawnConfigs.size(); ++i)
        if (!BuildRuntime(i)) return false;
    return true;
}

// Cooldowns tick before dropped items expire, so a point freed by that expiry does not lose a
// frame of its rest at once. Spawning adds records alone; their objects appear when Simulate next
// runs.
void ItemSpawner::Update() {
    if (!isInitialized) return;
    const float dt = eng::Time::deltaTime();
    UpdateCooldowns(dt);
    UpdateDroppedItems(dt);
    if (!isWarmupCompleted)
        WarmupStep();
    else
        UpdateSpawnTimers(dt);
    simulationTimer.Tick(dt);
    if (simulationTimer.Expired()) {
        simulationTimer.Restart();
        Simulate();
    }
}

void ItemSpawner::UpdateCooldowns(float dt) {
    // Erasing from the map inside the range-for would invalidate its iterator, so expired points
    // are listed first.
    expiredCooldownPoints.clear();
    for (auto& [point, timer] : spawnPointToCooldownTimer) {
        timer.Tick(dt);
        if (timer.Expired()) expiredCooldownPoints.push_back(point);
    }
    for (IItemSpawnPoint* p : expiredCooldownPoints)
        spawnPointToCooldownTimer.erase(p);
}

// Expired records are gathered first and despawned after the walk: despawning removes a record
// from the list being walked.
void ItemSpawner::UpdateDroppedItems(float dt) {
    itemsToDespawn.clear();
    for (auto& r : itemSpawnRuntimes)
        for (auto& rec : r->spawnedItems) {
            if (!rec->isDropped) continue;
            // Clamping makes an overshoot end at exactly 0: with 0.01 left and a step of 0.02 the
            // result is 0, not -0.01.
            rec->dropLifetimeLeft = std::max(rec->dropLifetimeLeft - dt, 0.0f);
            // An expired item that is still shown stays in the scene; Hide queues its record once
            // the player has moved out of range.
            if (eng::mathf::Approximately(rec->dropLifetimeLeft, 0.0f) &&
                !spawnedItemDataToItem.contains(rec.get()))
                itemsToDespawn.push_back(rec.get());
        }
    for (SpawnedItemData* rec : itemsToDespawn)
        DespawnRecord(rec);
    itemsToDespawn.clear();
}

// A kind that gave up counts as full, otherwise one crowded kind would keep the warm-up running
// for good.
bool ItemSpawner::AllKindsFull() const {
    for (const auto& r : itemSpawnRuntimes)
        if (!r->warmupGaveUp && static_cast<int>(r->spawnedItems.size()) < r->config->maxItemsCount)
            return false;
    return true;
}

// Rounds up: 35 percent of a maximum of 10 is 3.5, giving 4.
int ItemSpawner::MinItemsCount(const ItemSpawnRuntimeData& r) const {
    return static_cast<int>(
        std::ceil(minItemsCountPercent * static_cast<float>(r.config->maxItemsCount) / 100.0f));
}

// Takes the kinds in turn, and the index survives between frames so that they fill evenly. Skipped
// kinds use up attempts too, which bounds the loop: 3 kinds allow at most 12 passes. The modulo
// needs at least one kind, which BuildRuntimes ensures by refusing an empty config list.
void ItemSpawner::WarmupStep() {
    const size_t kinds = itemSpawnRuntimes.size();
    int spawned = 0;
    for (size_t attempt = 0; attempt < kinds * 4 && spawned < warmupSpawnsPerFrame; ++attempt) {
        ItemSpawnRuntimeData& r = *itemSpawnRuntimes[warmupSpawnItemIndex];
        warmupSpawnItemIndex = (warmupSpawnItemIndex + 1) % kinds;
        if (r.warmupGaveUp || static_cast<int>(r.spawnedItems.size()) >= r.config->maxItemsCount)
            continue;
        if (TrySpawnItem(r, true, false)) {
            ++spawned;
            // Resetting on success makes the limit count failures in a row rather than in total.
            r.warmupFailures = 0;
        } else if (++r.warmupFailures >= warmupFailureLimit) {
            r.warmupGaveUp = true;
            eng::Log::Warning(OwnerText() + ": kind '" + HolesManager::KindName(r.type) +
                              "' (template '" + r.name + "') placed " +
                              std::to_string(r.spawnedItems.size()) + " of its maxItemsCount " +
                              std::to_string(r.config->maxItemsCount) +
                              "; its spawn points cannot hold more. Add points or lower the "
                              "maximum.");
        }
    }
    if (AllKindsFull()) {
        isWarmupCompleted = true;
        for (auto& r : itemSpawnRuntimes)
            r->spawnTimer.Restart();
    }
}

// A kind at its maximum is skipped without restarting its expired timer, so a slot freed later
// need not wait for a whole new period.
void ItemSpawner::UpdateSpawnTimers(float dt) {
    for (auto& r : itemSpawnRuntimes) {
        r->spawnTimer.Tick(dt);
        const int count = static_cast<int>(r->spawnedItems.size());
        if (!r->spawnTimer.Expired() || count >= r->config->maxItemsCount) continue;
        // Below the minimum count, resting points may be used as well. With a maximum of 10 and 35
        // percent, that applies to 0 to 3 records. The restart follows success and failure alike.
        TrySpawnItem(*r, count < MinItemsCount(*r), true);
        r->spawnTimer.Restart();
    }
}

// Tries up to `spawnPointAttempts` different points. A point without a usable pose goes back to
// the distributor and into `failedPoints_`, which QueryPoint excludes, so the next attempt cannot
// pick it again.
bool ItemSpawner::TrySpawnItem(ItemSpawnRuntimeData& r, bool allowCooldownFallback,
                               bool blockSpawnNextToPlayer) {
    failedPoints_.clear();
    for (int attempt = 0; attempt < spawnPointAttempts; ++attempt) {
        IItemSpawnPoint* point = GetSpawnPoint(r, allowCooldownFallback, blockSpawnNextToPlayer);
        if (!point) break;
        eng::Vec3 pos;
        eng::Quat rot;
        if (TryGetSpawnPose(r, *point, pos, rot)) {
            auto rec = std::make_unique<SpawnedItemData>();
            rec->type = r.type;
            rec->spawnPoint = point;
            rec->savedPosition = pos;
            rec->savedRotation = rot;
            // The point keeps the record's raw address. It stays valid after the move below
            // because moving a unique_ptr does not move the object it owns.
            point->SetOwner(rec.get());
            r.spawnedItems.push_back(std::move(rec));
            // A resting point that was taken as a fallback is occupied now, so its rest ends here.
            spawnPointToCooldownTimer.erase(point);
            failedPoints_.clear();
            return true;
        }
        r.pointDistributor.FreePoint(point);
        failedPoints_.push_back(point);
    }
    failedPoints_.clear();
    return false;
}

// Relaxes the conditions step by step: first a rested point away from the player, then a resting
// one if allowed, and last a point near the player. The last query still refuses resting points
// unless the fallback is on.
IItemSpawnPoint* ItemSpawner::GetSpawnPoint(ItemSpawnRuntimeData& r, bool allowCooldownFallback,
                                            bool blockSpawnNextToPlayer) {
    IItemSpawnPoint* p = QueryPoint(r, false, blockSpawnNextToPlayer);
    if (!p && allowCooldownFallback) p = QueryPoint(r, true, blockSpawnNextToPlayer);
    if (!p && blockSpawnNextToPlayer) p = QueryPoint(r, allowCooldownFallback, false);
    return p;
}

IItemSpawnPoint* ItemSpawner::QueryPoint(ItemSpawnRuntimeData& r, bool allowResting,
                                         bool keepAway) {
    const eng::Vec3 player = playerTransform ? playerTransform->position() : eng::Vec3{};
    // Squared distances avoid a root: a range of 105 compares against 11025. A point exactly at
    // the range counts as near, matching the `<=` in Simulate.
    const float range2 = simulationRange * simulationRange;
    IDistributablePoint* p = r.pointDistributor.GetPoint([&](IDistributablePoint* candidate) {
        auto* sp = dynamic_cast<IItemSpawnPoint*>(candidate);
        if (!sp || !sp->IsFree()) return false;
        if (std::find(failedPoints_.begin(), failedPoints_.end(), sp) != failedPoints_.end())
            return false;
        if (!allowResting && spawnPointToCooldownTimer.contains(sp)) return false;
        return !keepAway || (sp->Position() - player).SqrLength() > range2;
    });
    return dynamic_cast<IItemSpawnPoint*>(p);
}

// Brings shown objects in line with the player's position. Hide queues expired records instead of
// removing them, because the loop is still walking the list that owns them.
void ItemSpawner::Simulate() {
    if (!playerTransform) return;
    itemsToDespawn.clear();
    const eng::Vec3 player = playerTransform->position();
    const float range2 = simulationRange * simulationRange;
    for (auto& r : itemSpawnRuntimes)
        for (auto& rec : r->spawnedItems) {
            Item* item = ShownItem(rec.get());
            // A held item is left alone whatever its distance, so it is not pooled out of its
            // holder's grip.
            if (item && ItemHoldRegistry::IsHeld(item)) continue;
            // A shown item may have moved since it spawned, so its live position counts rather
            // than the saved one.
            const eng::Vec3 pos = item ? item->transform()->position() : rec->savedPosition;
            const bool inRange = (pos - player).SqrLength() <= range2;
            if (inRange && !item)
                Show(*r, *rec);
            else if (!inRange && item)
                Hide(*r, *rec);
        }
    for (SpawnedItemData* rec : itemsToDespawn)
        DespawnRecord(rec);
    itemsToDespawn.clear();
}

Item* ItemSpawner::ShownItem(const SpawnedItemData* record) const {
    const auto it = spawnedItemDataToItem.find(record);
    return it == spawnedItemDataToItem.end() ? nullptr : it->second.Get();
}

// If no object can be had, the record stays hidden and the next pass in range tries again.
void ItemSpawner::Show(ItemSpawnRuntimeData& r, SpawnedItemData& record) {
    Item* item = TakeFromPool(r);
    if (!item) return;
    item->transform()->SetParent(objectPool.Get());
    item->transform()->SetPositionAndRotation(record.savedPosition, record.savedRotation);
    // Both links exist before Setup runs, so a despawn or drop notice from the item can already
    // find its record.
    spawnedItemDataToItem[&record] = item;
    itemToSpawnedItemData[item] = &record;
    item->Setup([this](Item* despawned) { OnItemDespawned(despawned); }, record.isDropped);
    std::vector<IRespawnable*> respawnables;
    item->gameObject()->GetComponents(respawnables);
    for (IRespawnable* c : respawnables)
        c->OnRespawn();
}

void ItemSpawner::Hide(ItemSpawnRuntimeData&, SpawnedItemData& record) {
    Item* item = ShownItem(&record);
    if (!item) return;
    // The pose is saved before ReturnToPool, which reparents the item and removes the link to it.
    record.savedPosition = item->transform()->position();
    record.savedRotation = item->transform()->rotation();
    ReturnToPool(item);
    if (record.isDropped && eng::mathf::Approximately(record.dropLifetimeLeft, 0.0f))
        itemsToDespawn.push_back(&record);
}

// Pooled references whose item is gone are discarded on the way; with none left, a new inactive
// instance is made from the template.
Item* ItemSpawner::TakeFromPool(ItemSpawnRuntimeData& r) {
    while (!r.itemsPool.empty()) {
        Item* item = r.itemsPool.back().Get();
        r.itemsPool.pop_back();
        if (item) return item;
    }
    eng::GameObject* obj = r.config->item ? r.config->item->Instantiate(objectPool.Get()) : nullptr;
    if (!obj) return nullptr;
    obj->SetActive(false);
    return obj->GetComponent<Item>();
}

// Accepts null, which TryGetFood may pass. Links are removed before the kind lookup, so they go
// even if the kind is unknown.
void ItemSpawner::ReturnToPool(Item* item) {
    if (!item) return;
    if (item->gameObject()->activeSelf()) item->gameObject()->SetActive(false);
    item->ClearSetup();
    item->transform()->SetParent(objectPool.Get());
    if (const auto it = itemToSpawnedItemData.find(item); it != itemToSpawnedItemData.end()) {
        spawnedItemDataToItem.erase(it->second);
        itemToSpawnedItemData.erase(it);
    }
    ItemSpawnRuntimeData* r = RuntimeOf(item->Type());
    if (!r) return;
    // An item entered twice could later be handed to two records at once.
    for (const auto& pooled : r->itemsPool)
        if (pooled.Get() == item) return;
    r->itemsPool.emplace_back(item);
}

// Destroys the record, so everything that reads it comes before the final erase, and `record`
// dangles afterwards. Callers must not be iterating over `spawnedItems`; UpdateDroppedItems and
// Simulate queue for this reason.
void ItemSpawner::DespawnRecord(SpawnedItemData* record) {
    ItemSpawnRuntimeData* r = RuntimeOf(record->type);
    if (!r) return;
    IItemSpawnPoint* point = record->spawnPoint;
    if (point) {
        point->Free();
        r->pointDistributor.FreePoint(point);
        spawnPointToCooldownTimer.insert_or_assign(point, Tolmek::Timer(spawnPointCooldown));
    }
    if (Item* shown = ShownItem(record)) ReturnToPool(shown);
    std::erase_if(r->spawnedItems, [&](const RecordPtr& p) { return p.get() == record; });
}

void ItemSpawner::OnItemDespawned(Item* item) {
    // The record is looked up first because ReturnToPool erases the link. DespawnRecord then finds
    // no shown item and does not pool it a second time.
    const auto it = itemToSpawnedItemData.find(item);
    SpawnedItemData* record = it == itemToSpawnedItemData.end() ? nullptr : it->second;
    ReturnToPool(item);
    if (record) DespawnRecord(record);
}

void ItemSpawner::OnItemDropStateChanged(Item* item) {
    const auto it = itemToSpawnedItemData.find(item);
    // The signal covers items without a record too, such as food from TryGetFood; these are
    // ignored.
    if (it == itemToSpawnedItemData.end()) return;
    RecordDropState(*it->second, *item);
}

ItemSpawner::ItemSpawnRuntimeData* ItemSpawner::RuntimeOf(ItemType type) const {
    const auto it = typeToItemSpawnRuntime.find(type);
    return it == typeToItemSpawnRuntime.end() ? nullptr : it->second;
}

// Counts hidden and shown records alike, and gives 0 for an unknown kind.
int ItemSpawner::SpawnedCount(ItemType type) const {
    const ItemSpawnRuntimeData* r = RuntimeOf(type);
    return r ? static_cast<int>(r->spawnedItems.size()) : 0;
}

int ItemSpawner::ShownCount(ItemType type) const {
    const ItemSpawnRuntimeData* r = RuntimeOf(type);
    if (!r) return 0;
    int n = 0;
    for (const auto& rec : r->spawnedItems)
        n += ShownItem(rec.get()) != nullptr;
    return n;
}

int ItemSpawner::MaxCount(ItemType type) const {
    const ItemSpawnRuntimeData* r = RuntimeOf(type);
    return r ? r->config->maxItemsCount : 0;
}
