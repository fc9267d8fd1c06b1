#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reference_field.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/foundation/timer.hpp"
#include "game/foundation/utils/float_range.hpp"
#include "game/items/item_joint.hpp"
#include "game/kinds/world_kinds.hpp"
#include "game/world/grid_point_distributor.hpp"
#include "game/world/spawn_point.hpp"

class Item;
class Food;

// One spawned item: shown as a pooled object while near the player, else only this record.
struct SpawnedItemData {
    ItemType type = ItemType::None;
    IItemSpawnPoint* spawnPoint = nullptr;
    eng::Vec3 savedPosition{};
    eng::Quat savedRotation{};
    bool isDropped = false;
    float dropLifetimeLeft = 0;
};

// Keeps the scene stocked with loose items, each kind on its own spawn points spread over the map
// by a grid point distributor. Records exist for every spawned item; only those within
// `simulationRange` of the player are scene objects, taken from a pool per kind (re-measured once
// a second). A warm-up fills every kind to its maximum at 4 spawns a frame; afterwards a kind
// below its maximum gets one attempt every `itemSpawnCooldown`, preferring points away from the
// player and points that have rested. A used-up item frees its point, which rests for
// `spawnPointCooldown`.
//
// Guarantees: a configuration error is logged once and leaves the spawner idle; a kind whose
// points cannot hold its maximum is reported once (naming it) and the warm-up completes with what
// it could place; despawning never skips or frees a record under a walk.
class ItemSpawner : public eng::Component {
  public:
    // The most records one kind may author; a larger count is refused at load.
    static constexpr int kMaxItemsPerKind = 1000;
    struct ItemSpawnConfig {
        eng::PrefabRef item;
        eng::Ref<eng::Transform> spawnPointsParent;
        int maxItemsCount = 1;
        bool useSurfaceMask = false;
        int surfaceMask = ~0;
        std::vector<std::string> allowedSurfaceTags;
        bool alignToSurfaceNormal = false;
        FloatRange verticalOffsetRange{0.0f, 0.1f};
        float maxTiltAngle = 10;
    };
    struct ItemSpawnRuntimeData;
    using RecordPtr = std::unique_ptr<SpawnedItemData>;

    static constexpr int warmupSpawnsPerFrame = 4;
    static constexpr int spawnPointAttempts = 5;
    static constexpr int spawnPoseAttempts = 5;
    static constexpr float simulationUpdateInterval = 1.0f;
    // Failed warm-up attempts of one kind in a row after which its warm-up stops.
    static constexpr int warmupFailureLimit = 8;

    // Authored.
    std::vector<ItemSpawnConfig> itemSpawnConfigs;
    float minItemsCountPercent = 35;
    float itemSpawnCooldown = 60;
    float spawnPointCooldown = 180;
    float simulationRange = 105;
    int blockingColliderMask = 0;
    float maxSpawnAngle = 45;
    eng::Ref<eng::Transform> objectPool;
    eng::Ref<eng::Transform> distributionBoundsTransform;

    static ItemSpawner* Instance() { return instance_; }

    ItemSpawner();
    ~ItemSpawner() override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Initialize(eng::GameObject* playerGO);
    bool IsInitialized() const { return isInitialized; }
    bool IsWarmupCompleted() const { return isWarmupCompleted; }
    bool HasFood(ItemType type) const;
    int GetFoodStoragePoints(ItemType type) const;
    Food* TryGetFood(ItemType type, eng::Vec3 position, eng::Quat rotation);

    // Read-outs for the state snapshot and tests.
    int SpawnedCount(ItemType type) const;
    int ShownCount(ItemType type) const;
    int MaxCount(ItemType type) const;
    int RestingPointsCount() const { return static_cast<int>(spawnPointToCooldownTimer.size()); }
    const std::vector<std::unique_ptr<ItemSpawnRuntimeData>>& Runtimes() const {
        return itemSpawnRuntimes;
    }
    Item* ShownItem(const SpawnedItemData* record) const;
    void SetRandomSeed(uint64_t seed) { random.Seed(seed); }

  private:
    bool BuildRuntimes();
    bool BuildRuntime(size_t index);
    void UpdateCooldowns(float dt);
    void UpdateDroppedItems(float dt);
    void WarmupStep();
    void UpdateSpawnTimers(float dt);
    bool AllKindsFull() const;
    int MinItemsCount(const ItemSpawnRuntimeData& r) const;
    bool TrySpawnItem(ItemSpawnRuntimeData& r, bool allowCooldownFallback,
                      bool blockSpawnNextToPlayer);
    IItemSpawnPoint* GetSpawnPoint(ItemSpawnRuntimeData& r, bool allowCooldownFallback,
                                   bool blockSpawnNextToPlayer);
    IItemSpawnPoint* QueryPoint(ItemSpawnRuntimeData& r, bool allowResting, bool keepAway);
    bool TryGetSpawnPose(const ItemSpawnRuntimeData& r, const IItemSpawnPoint& point,
                         eng::Vec3& position, eng::Quat& rotation);
    bool TryPoseOnSphere(const ItemSpawnRuntimeData& r, const IItemSpawnPoint& point,
                         eng::Vec3& position, eng::Quat& rotation);
    const eng::RaycastHit* NearestAcceptableHit(int count) const;
    void Simulate();
    void Show(ItemSpawnRuntimeData& r, SpawnedItemData& record);
    void Hide(ItemSpawnRuntimeData& r, SpawnedItemData& record);
    Item* TakeFromPool(ItemSpawnRuntimeData& r);
    void ReturnToPool(Item* item);
    void DespawnRecord(SpawnedItemData* record);
    void OnItemDespawned(Item* item);
    void OnItemDropStateChanged(Item* item);
    ItemSpawnRuntimeData* RuntimeOf(ItemType type) const;
    const Food* FindFoodTemplate(ItemType type) const;
    std::string OwnerText() const;

    std::map<ItemType, ItemSpawnRuntimeData*> typeToItemSpawnRuntime;
    std::vector<std::unique_ptr<ItemSpawnRuntimeData>> itemSpawnRuntimes;
    std::unordered_map<const SpawnedItemData*, eng::Ref<Item>> spawnedItemDataToItem;
    std::unordered_map<const Item*, SpawnedItemData*> itemToSpawnedItemData;
    std::map<IItemSpawnPoint*, Tolmek::Timer> spawnPointToCooldownTimer;
    std::vector<IItemSpawnPoint*> expiredCooldownPoints;
    std::vector<SpawnedItemData*> itemsToDespawn;
    std::vector<IItemSpawnPoint*> failedPoints_;
    std::array<eng::RaycastHit, 32> raycastHits{};
    eng::Random random;
    Tolmek::Timer simulationTimer{simulationUpdateInterval, 0};
    eng::Ref<eng::Transform> playerTransform;
    int waterLayer = -1;
    size_t warmupSpawnItemIndex = 0;
    bool isInitialized = false;
    bool isWarmupCompleted = false;
    eng::Connection dropConnection_;
    static inline ItemSpawner* instance_ = nullptr;
};

struct ItemSpawner::ItemSpawnRuntimeData {
    const ItemSpawnConfig* config = nullptr;
    ItemType type = ItemType::None;
    std::string name;  // the template's
    GridPointDistributor pointDistributor;
    std::vector<IItemSpawnPoint*> points;
    std::vector<RecordPtr> spawnedItems;
    std::vector<eng::Ref<Item>> itemsPool;
    eng::Ref<Item> templateItem;
    Tolmek::Timer spawnTimer;
    bool hasSpawnJoint = false;
    ItemJoint spawnJoint;
    eng::Vec3 templateScale{1, 1, 1};
    eng::Vec3 visualBoundsCenterOffset{};
    eng::Vec3 visualBoundsHalfExtents{};
    eng::Vec3 visualBottomCenterOffset{};
    int warmupFailures = 0;
    bool warmupGaveUp = false;
};

// Authored as a record: {"item": "prefabs/...", "spawnPointsParent": <transform>, ...}.
template <>
struct eng::FieldTraits<ItemSpawner::ItemSpawnConfig> {
    static constexpr bool kHoldsReferences = true;
    static const char* TypeName() { return "ItemSpawnConfig"; }
    static bool Read(const Json& j, ItemSpawner::ItemSpawnConfig& out, std::string& err) {
        RecordReader r(j, err);
        return r.Read("item", out.item) && r.Read("spawnPointsParent", out.spawnPointsParent) &&
               r.Read("maxItemsCount", out.maxItemsCount, {0, ItemSpawner::kMaxItemsPerKind}) &&
               r.Read("useSurfaceMask", out.useSurfaceMask) &&
               r.Read("surfaceMask", out.surfaceMask) &&
               r.Read("allowedSurfaceTags", out.allowedSurfaceTags) &&
               r.Read("alignToSurfaceNormal", out.alignToSurfaceNormal) &&
               r.Read("verticalOffsetRange", out.verticalOffsetRange) &&
               r.Read("maxTiltAngle", out.maxTiltAngle) && r.Done();
    }
    static Json Write(const ItemSpawner::ItemSpawnConfig& c) {
        return {{"item", FieldTraits<eng::PrefabRef>::Write(c.item)},
                {"maxItemsCount", c.maxItemsCount}};
    }
};
