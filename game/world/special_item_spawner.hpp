#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reference_field.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/foundation/timer.hpp"
#include "game/kinds/world_kinds.hpp"

class Item;
class SpawnPoint;

// Lays the special collectibles of a few kinds on their fixed points. The items manager keeps, per
// kind, one flag per point (true once its piece was used) and whether its collection is open. A
// kind's flags are the list of the saved using state at the kind's position among the special
// kinds, so scenes that lay out different kinds never share a list; the flags follow the authored
// points by their order, and a saved list is never shortened (flags past the points are kept and
// not read). Pieces exist as scene objects only within `simulationRange` of the player (re-measured
// once a second). Once a kind has used `disableCount` points, or its collection closes by other
// means, every remaining piece of it vanishes at the next frame and all its points count as used. A
// dropped piece returns to its point after its dropped lifetime, once the player is out of range of
// it.
//
// Guarantees: any configuration error is logged and leaves the spawner idle; despawning pieces
// while a closed collection is cleared never skips one.
class SpecialItemSpawner : public eng::Component {
  public:
    struct SpawnConfig {
        ItemType type = ItemType::None;
        int disableCount = 1;
        eng::PrefabRef item;
        eng::Ref<eng::Transform> spawnPointsParent;
    };
    struct SpawnRuntimeData;
    struct SpawnedSpecialItemData {
        SpawnRuntimeData* spawnRuntime = nullptr;
        int spawnPointIndex = 0;
        eng::Vec3 spawnPosition{};
        eng::Quat spawnRotation{};
        eng::Vec3 savedPosition{};
        eng::Quat savedRotation{};
        bool isDropped = false;
        float dropLifetimeLeft = 0;
    };
    struct SpawnRuntimeData {
        const SpawnConfig* config = nullptr;
        size_t configIndex = 0;
        size_t stateIndex = 0;
        std::string name;
        std::vector<SpawnPoint*> spawnPoints;
        std::vector<std::unique_ptr<SpawnedSpecialItemData>> spawnedItems;
        std::vector<eng::Ref<Item>> itemsPool;
        eng::Ref<Item> templateItem;
    };
    static constexpr float simulationUpdateInterval = 1.0f;

    // Authored.
    std::vector<SpawnConfig> spawnConfigs;
    eng::Ref<eng::Transform> objectPool;
    float simulationRange = 50;

    void Initialize(eng::GameObject* playerGO);
    void Update() override;
    void OnDestroy() override;
    bool IsInitialized() const { return isInitialized; }
    int RecordsCount(ItemType type) const;
    int ShownCount(ItemType type) const;
    Item* ShownItem(const SpawnedSpecialItemData* record) const;

  private:
    bool BuildRuntimes();
    bool BuildRuntime(size_t index);
    void NormalizeUsingState();
    void CreateRecords();
    void DisableClosedRuntimes();
    void Simulate();
    void Show(SpawnedSpecialItemData& record);
    void Hide(SpawnedSpecialItemData& record);
    void ReturnToPool(Item* item);
    void OnSpecialItemDespawned(Item* item);
    void OnItemDropStateChanged(Item* item);
    SpawnRuntimeData* RuntimeOf(ItemType type) const;
    std::vector<bool>& UsingState(const SpawnRuntimeData& r);
    int UsedCount(const SpawnRuntimeData& r);

    std::vector<std::unique_ptr<SpawnRuntimeData>> spawnRuntimes;
    std::unordered_map<const SpawnedSpecialItemData*, eng::Ref<Item>> spawnedItemDataToItem;
    std::unordered_map<const Item*, SpawnedSpecialItemData*> itemToSpawnedItemData;
    Tolmek::Timer simulationTimer{simulationUpdateInterval, 0};
    eng::Ref<eng::Transform> playerTransform;
    bool isInitialized = false;
    bool isCollectionCleanupPending = false;
    eng::ConnectionList connections_;
};

// Authored as {"type": <kind number>, "disableCount": n, "item": "prefabs/...",
// "spawnPointsParent": <transform>}.
template <>
struct eng::FieldTraits<SpecialItemSpawner::SpawnConfig> {
    static constexpr bool kHoldsReferences = true;
    static const char* TypeName() { return "SpecialItemSpawnConfig"; }
    static bool Read(const Json& j, SpecialItemSpawner::SpawnConfig& out, std::string& err) {
        RecordReader r(j, err);
        return r.Read("type", out.type) && r.Read("disableCount", out.disableCount) &&
               r.Read("item", out.item) && r.Read("spawnPointsParent", out.spawnPointsParent) &&
               r.Done();
    }
    static Json Write(const SpecialItemSpawner::SpawnConfig& c) {
        return {{"type", static_cast<int>(c.type)}, {"disableCount", c.disableCount}};
    }
};
