/*
 * Keeps a record for every unused point and gives a scene object only to those near the player.
 * Initialize builds one runtime per config, aligns the saved flags with the points and creates the
 * records; after that Simulate calls Show and Hide, which link records to pooled items through two
 * maps that must change together. Hide keeps the record, whereas a despawn reported by the item
 * marks the point used and erases it. Records sit behind unique_ptr, so their addresses stay valid
 * as map keys while the lists shift.
 */
#include "game/world/special_item_spawner.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/items/item.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/spawn_point.hpp"
#include "game/world/spawned_item_drop.hpp"

namespace {

std::string Kind(ItemType type) {
    return HolesManager::KindName(type);
}

}  // namespace

// A failed check leaves isInitialized false, so Update does nothing and a later call can try
// again. The flags are normalized before the records are made, because CreateRecords reads one
// flag per point.
void SpecialItemSpawner::Initialize(eng::GameObject* playerGO) {
    if (isInitialized) return;
    if (!playerGO)
        return eng::Log::Error("SpecialItemSpawner не может инициализироваться без игрока");
    if (!objectPool) return eng::Log::Error("SpecialItemSpawner требует назначенный Object Pool");
    if (!BuildRuntimes()) {
        spawnRuntimes.clear();
        return;
    }
    NormalizeUsingState();
    CreateRecords();
    playerTransform = playerGO->transform();
    connections_ +=
        Item::DropStateChanged().Connect([this](Item* item) { OnItemDropStateChanged(item); });
    // Only sets a flag: the signal may come from inside a call that is still using a record list,
    // so the clearing waits for Update.
    connections_ += Managers::items()->SpecialItemCollectionCompleted.Connect(
        [this](ItemsManager&, const ItemsManager::SpecialItemCollectionCompletedArgs&) {
            isCollectionCleanupPending = true;
        });
    isInitialized = true;
    // The first pass runs at once, so pieces in range do not wait for the first interval to end.
    simulationTimer.Restart();
    Simulate();
}

// The handlers capture this, so they must not outlive the component.
void SpecialItemSpawner::OnDestroy() {
    connections_.Clear();
}

bool SpecialItemSpawner::BuildRuntimes() {
    if (spawnConfigs.empty()) {
        eng::Log::Error("SpecialItemSpawner требует хотя бы один Spawn Config");
        return false;
    }
    ItemsManager* items = Managers::items();
    if (!items || items->specialItemsActiveState.empty()) {
        eng::Log::Error("ItemsManager не содержит состояния особых предметов");
        return false;
    }
    for (size_t i = 0; i < spawnConfigs.size(); ++i)
        if (!BuildRuntime(i)) return false;
    return true;
}

// Checks one config and appends its runtime only when every check passes. The kind and the
// SpecialItem component are read from an instance of the prefab, hence the inactive probe.
bool SpecialItemSpawner::BuildRuntime(size_t i) {
    const SpawnConfig& c = spawnConfigs[i];
    if (!c.item || !c.spawnPointsParent) {
        eng::Log::Error("SpecialItemSpawner: Spawn Config " + std::to_string(i) +
                        " заполнен не полностью");
        return false;
    }
    eng::GameObject* probe = c.item->Instantiate(objectPool.Get());
    if (!probe) return false;
    probe->SetActive(false);
    const std::string name = probe->GetName();
    auto* item = probe->GetComponent<SpecialItem>();
    if (!item) {
        eng::Log::Error("SpecialItemSpawner: шаблон '" + name + "' не содержит SpecialItem");
        return false;
    }
    if (item->Type() != c.type) {
        eng::Log::Error("SpecialItemSpawner: тип шаблона '" + name +
                        "' не совпадает с типом настройки");
        return false;
    }
    // The flag list is chosen by kind, so two configs of one kind would write to the same flags.
    if (RuntimeOf(c.type)) {
        eng::Log::Error("SpecialItemSpawner: тип " + Kind(c.type) + " настроен больше одного раза");
        return false;
    }
    const int stateIndex = Managers::items()->SpecialItemStateIndex(c.type);
    if (stateIndex < 0) {
        eng::Log::Error("SpecialItemSpawner: в ItemsManager отсутствует состояние типа " +
                        Kind(c.type));
        return false;
    }
    auto r = std::make_unique<SpawnRuntimeData>();
    // Points into spawnConfigs, which therefore must not grow, shrink or be reordered while the
    // runtimes exist.
    r->config = &c;
    r->configIndex = i;
    r->stateIndex = static_cast<size_t>(stateIndex);
    r->name = name;
    r->templateItem = item;
    // Only direct children count, and their order gives the flag index: reordering them in the
    // scene hands saved flags to other points.
    for (eng::Transform* child : c.spawnPointsParent->children())
        if (auto* p = child->gameObject()->GetComponent<SpawnPoint>()) r->spawnPoints.push_back(p);
    const int points = static_cast<int>(r->spawnPoints.size());
    // With 5 points the values 1 to 5 pass. With no points nothing passes, so a kind without
    // points is refused here too.
    if (c.disableCount < 1 || c.disableCount > points) {
        eng::Log::Error("SpecialItemSpawner: Disable Count типа " + Kind(c.type) +
                        " должен быть от 1 до " + std::to_string(points));
        return false;
    }
    spawnRuntimes.push_back(std::move(r));
    return true;
}

std::vector<bool>& SpecialItemSpawner::UsingState(const SpawnRuntimeData& r) {
    return Managers::items()->specialItemsUsingState[r.stateIndex];
}

// Counts only the flags that have a point: with 8 saved flags and 5 points the last three are
// ignored. The list must be at least as long as the points, which NormalizeUsingState sees to.
int SpecialItemSpawner::UsedCount(const SpawnRuntimeData& r) {
    const std::vector<bool>& used = UsingState(r);
    const auto end = used.begin() + static_cast<std::ptrdiff_t>(r.spawnPoints.size());
    return static_cast<int>(std::count(used.begin(), end, true));
}

// Lists are only ever grown: the other scenes' kinds and the flags past this scene's points stay
// as they were saved.
void SpecialItemSpawner::NormalizeUsingState() {
    ItemsManager* items = Managers::items();
    std::vector<std::vector<bool>>& lists = items->specialItemsUsingState;
    for (auto& r : spawnRuntimes) {
        // The outer list grows before a reference to an inner one is taken, since growing it can
        // move the inner lists.
        if (lists.size() <= r->stateIndex) lists.resize(r->stateIndex + 1);
        std::vector<bool>& used = UsingState(*r);
        if (used.size() < r->spawnPoints.size()) used.resize(r->spawnPoints.size(), false);
        const ItemType type = r->config->type;
        // Closes a kind whose saved flags already reach the limit: with 5 points, disableCount 3
        // and flags {true, true, true, false, false}, 3 >= 3 holds and all five become true, so no
        // records are made for it.
        if (!items->IsSpecialItemActive(type) || UsedCount(*r) >= r->config->disableCount) {
            items->CompleteSpecialItemCollection(type);
            std::fill(UsingState(*r).begin(), UsingState(*r).end(), true);
        }
    }
}

void SpecialItemSpawner::CreateRecords() {
    for (auto& r : spawnRuntimes) {
        if (!Managers::items()->IsSpecialItemActive(r->config->type)) continue;
        const std::vector<bool>& used = UsingState(*r);
        for (size_t i = 0; i < r->spawnPoints.size(); ++i) {
            if (used[i]) continue;
            auto rec = std::make_unique<SpawnedSpecialItemData>();
            rec->spawnRuntime = r.get();
            rec->spawnPointIndex = static_cast<int>(i);
            // Both poses start equal. The saved one then follows the piece, while the spawn one
            // stays as the place to return to.
            rec->spawnPosition = rec->savedPosition = r->spawnPoints[i]->Position();
            rec->spawnRotation = rec->savedRotation = r->spawnPoints[i]->Rotation();
            r->spawnedItems.push_back(std::move(rec));
        }
    }
}

void SpecialItemSpawner::Update() {
    if (!isInitialized) return;
    // Runs before the simulation step, so that step cannot show a piece of a kind that has just
    // closed.
    if (isCollectionCleanupPending) {
        isCollectionCleanupPending = false;
        DisableClosedRuntimes();
    }
    const float dt = eng::Time::deltaTime();
    // The countdown lives in the record, so a dropped piece keeps ageing while it is hidden. It
    // stops at 0, the value Simulate tests for.
    for (auto& r : spawnRuntimes)
        for (auto& rec : r->spawnedItems)
            if (rec->isDropped) rec->dropLifetimeLeft = std::max(rec->dropLifetimeLeft - dt, 0.0f);
    simulationTimer.Tick(dt);
    if (simulationTimer.Expired()) {
        simulationTimer.Restart();
        Simulate();
    }
}

// The shown pieces are gathered before any is despawned: each despawn removes its record from
// the list being cleared.
void SpecialItemSpawner::DisableClosedRuntimes() {
    ItemsManager* items = Managers::items();
    for (auto& r : spawnRuntimes) {
        if (items->IsSpecialItemActive(r->config->type)) continue;
        std::fill(UsingState(*r).begin(), UsingState(*r).end(), true);
        std::vector<Item*> shown;
        for (auto& rec : r->spawnedItems)
            if (Item* item = ShownItem(rec.get())) shown.push_back(item);
        // Each despawn comes back through OnSpecialItemDespawned; the kind is already inactive, so
        // that handler does not complete the collection a second time.
        for (Item* item : shown)
            item->Despawn();
        // What is left are the hidden records, which have no item to despawn.
        r->spawnedItems.clear();
    }
}

// Decides for each record whether its piece should be shown, hidden or sent home. Distances are
// compared squared: at range 50 the limit is 2500, and a piece offset by (30, 0, 40) gives exactly
// 2500 and is still in range.
void SpecialItemSpawner::Simulate() {
    if (!playerTransform) return;
    const eng::Vec3 player = playerTransform->position();
    const float range2 = simulationRange * simulationRange;
    for (auto& r : spawnRuntimes)
        for (auto& rec : r->spawnedItems) {
            Item* item = ShownItem(rec.get());
            // A held piece is left alone, so it is neither hidden nor sent back to its point while
            // carried.
            if (item && ItemHoldRegistry::IsHeld(item)) continue;
            const eng::Vec3 pos = item ? item->transform()->position() : rec->savedPosition;
            const bool inRange = (pos - player).SqrLength() <= range2;
            if (rec->isDropped && eng::mathf::Approximately(rec->dropLifetimeLeft, 0.0f) &&
                !inRange) {
                // Hide writes the item's current pose into the record, so the spawn pose must be
                // restored after it. If the drop lies 60 away and the point 20 away, at range 50,
                // the piece leaves the drop and appears at its point in the same pass.
                Hide(*rec);
                rec->isDropped = false;
                rec->savedPosition = rec->spawnPosition;
                rec->savedRotation = rec->spawnRotation;
                rec->dropLifetimeLeft = 0;
                if ((rec->spawnPosition - player).SqrLength() <= range2) Show(*rec);
            } else if (inRange && !item) {
                Show(*rec);
            } else if (!inRange && item) {
                Hide(*rec);
            }
        }
}

Item* SpecialItemSpawner::ShownItem(const SpawnedSpecialItemData* record) const {
    const auto it = spawnedItemDataToItem.find(record);
    return it == spawnedItemDataToItem.end() ? nullptr : it->second.Get();
}

void SpecialItemSpawner::Show(SpawnedSpecialItemData& record) {
    SpawnRuntimeData& r = *record.spawnRuntime;
    Item* item = nullptr;
    // Empty references in the pool are discarded on the way; a new instance is made only when no
    // pooled one is left.
    while (!item && !r.itemsPool.empty()) {
        item = r.itemsPool.back().Get();
        r.itemsPool.pop_back();
    }
    if (!item) {
        eng::GameObject* obj = r.config->item->Instantiate(objectPool.Get());
        if (!obj) return;
        obj->SetActive(false);
        item = obj->GetComponent<Item>();
        if (!item) return;
    }
    item->transform()->SetParent(objectPool.Get());
    item->transform()->SetPositionAndRotation(record.savedPosition, record.savedRotation);
    // Both links are set before Setup, so a drop or despawn signal arriving from then on finds its
    // record.
    spawnedItemDataToItem[&record] = item;
    itemToSpawnedItemData[item] = &record;
    item->Setup([this](Item* despawned) { OnSpecialItemDespawned(despawned); }, record.isDropped);
    // A pooled item may carry state from its earlier use, so its components are told of the
    // respawn after the pose and links are in place.
    std::vector<IRespawnable*> respawnables;
    item->gameObject()->GetComponents(respawnables);
    for (IRespawnable* c : respawnables)
        c->OnRespawn();
}

void SpecialItemSpawner::Hide(SpawnedSpecialItemData& record) {
    Item* item = ShownItem(&record);
    if (!item) return;
    // The pose must be read before the item goes back to the pool; the next Show puts the piece at
    // this spot.
    record.savedPosition = item->transform()->position();
    record.savedRotation = item->transform()->rotation();
    ReturnToPool(item);
}

void SpecialItemSpawner::ReturnToPool(Item* item) {
    if (item->gameObject()->activeSelf()) item->gameObject()->SetActive(false);
    item->ClearSetup();
    item->transform()->SetParent(objectPool.Get());
    SpawnRuntimeData* r = nullptr;
    // The runtime is taken from the record before the links go. The first erase uses it->second,
    // so the entry behind it must be erased last.
    if (const auto it = itemToSpawnedItemData.find(item); it != itemToSpawnedItemData.end()) {
        r = it->second->spawnRuntime;
        spawnedItemDataToItem.erase(it->second);
        itemToSpawnedItemData.erase(it);
    }
    if (!r) r = RuntimeOf(item->Type());
    if (!r) return;
    // An item listed twice in the pool could be handed to two records at once.
    for (const auto& pooled : r->itemsPool)
        if (pooled.Get() == item) return;
    r->itemsPool.emplace_back(item);
}

// An item without a record only goes back to the pool and uses up no point. Otherwise the record
// pointer is fetched first, since ReturnToPool removes the map entry, and the point index is read
// before the record is erased.
void SpecialItemSpawner::OnSpecialItemDespawned(Item* item) {
    const auto it = itemToSpawnedItemData.find(item);
    if (it == itemToSpawnedItemData.end()) return ReturnToPool(item);
    SpawnedSpecialItemData* record = it->second;
    SpawnRuntimeData& r = *record->spawnRuntime;
    ReturnToPool(item);
    UsingState(r)[static_cast<size_t>(record->spawnPointIndex)] = true;
    std::erase_if(r.spawnedItems, [&](const auto& p) { return p.get() == record; });
    ItemsManager* items = Managers::items();
    // With disableCount 3 the third used point closes the kind, and the active check keeps it from
    // being closed twice.
    if (items->IsSpecialItemActive(r.config->type) && UsedCount(r) >= r.config->disableCount)
        items->CompleteSpecialItemCollection(r.config->type);
}

void SpecialItemSpawner::OnItemDropStateChanged(Item* item) {
    // The signal is shared by all items, so those this spawner does not track are passed over.
    const auto it = itemToSpawnedItemData.find(item);
    if (it == itemToSpawnedItemData.end()) return;
    RecordDropState(*it->second, *item);
}

SpecialItemSpawner::SpawnRuntimeData* SpecialItemSpawner::RuntimeOf(ItemType type) const {
    for (const auto& r : spawnRuntimes)
        if (r->config->type == type) return r.get();
    return nullptr;
}

int SpecialItemSpawner::RecordsCount(ItemType type) const {
    const SpawnRuntimeData* r = RuntimeOf(type);
    return r ? static_cast<int>(r->spawnedItems.size()) : 0;
}

int SpecialItemSpawner::ShownCount(ItemType type) const {
    const SpawnRuntimeData* r = RuntimeOf(type);
    if (!r) return 0;
    int n = 0;
    for (const auto& rec : r->spawnedItems)
        n += ShownItem(rec.get()) != nullptr;
    return n;
}
