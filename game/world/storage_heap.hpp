#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/items/storage_access.hpp"

class Food;
class HolesManager;
class Item;
namespace eng {
class GameObject;
class Transform;
}  // namespace eng

// What a heap needs of the scene's item spawner: whether one is there, a kind's storage points,
// whether it spawns food of a kind, and a pooled food of a kind at a place. Heaps use the scene's
// `ItemSpawner` unless another link is set; without a spawner piles count one per point and no
// food can be taken out.
struct ItemSpawnerLink {
    std::function<bool()> present;  // unset: present whenever the other hooks are set
    std::function<int(ItemType)> storagePoints;
    std::function<bool(ItemType)> spawnsFood;
    std::function<Food*(ItemType, eng::Vec3, eng::Quat)> getFood;
    bool Exists() const { return storagePoints && (!present || present()); }
};

// The visible pile of one storable kind under a storage. Its count and maximum are the holes
// manager's storage record of its kind, so both holes' heaps of a kind share one saved count; the
// heap only caches them and shows one pile per whole food's worth of points. A deposit needs one
// free unit and is clamped to the maximum; food taken out to be eaten is remembered with the
// points it took, so a cancelled eating returns exactly those. A heap whose kind has no storage
// record is a content error, logged with the heap's path; such a heap refuses everything.
// Raises `ChangeHeapCountEvent` whenever the shown count may have changed.
class StorageHeap : public eng::Component, public IFoodHeap {
  public:
    // Authored.
    ItemType type = ItemType::None;
    eng::Ref<eng::Transform> MeshObjsParent;

    ItemType Type() const { return type; }
    ItemType HeapType() const override { return type; }
    int CurCount() const;
    void SetCurCount(int value);
    int MaxCount() const { return maxCount_; }
    bool IsInitialized() const { return initialized_; }
    bool HasRecord() const { return hasRecord_; }

    void Start() override;
    void OnDestroy() override;
    void Init();

    bool TryDeposit(Item* item);
    int GetDepositAmount(Item* item) const;
    int GetHeapItemsCount(int count) const;
    void UpdateHeapMesh();
    bool IsFoodHeap() const override;
    bool CanGetFood() const override;
    Food* TryGetFood() override;
    bool CancelFood(Food* food) override;
    eng::Transform* HeapTransform() const override { return transform(); }
    bool TryTake() { return false; }
    // Shown piles, for the state snapshot.
    int ShownPiles() const;

    static void SetItemSpawnerLink(ItemSpawnerLink link);
    static const ItemSpawnerLink& SpawnerLink();
    // The link over the scene's `ItemSpawner` (the one heaps use unless another is set).
    static ItemSpawnerLink SceneItemSpawnerLink();

  private:
    HolesManager* Holes() const;
    int PointsPerFood() const;

    bool initialized_ = false;
    bool hasRecord_ = false;
    int curCount_ = 0;
    int maxCount_ = 0;
    std::vector<eng::Ref<eng::GameObject>> heapMeshObs_;
    std::map<Food*, int> issuedFoodStoragePoints_;
    std::map<Food*, eng::Connection> issuedFoodWatch_;
    eng::Connection dataLoaded_;
    static ItemSpawnerLink spawnerLink_;
};
