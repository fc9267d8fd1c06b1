/*
 * Ties one heap to the holes manager's record of its kind and draws that count as piles. Start
 * waits until saved progress is ready, then Init finds the record and subscribes to resource
 * changes. Deposits go through the manager's AddResource, while food taken out or given back goes
 * through SetCurCount, which writes the record itself. UpdateHeapMesh then reads the record again
 * and turns piles on or off.
 */
#include "game/world/storage_heap.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/contracts/contract.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/window_locale.hpp"
#include "game/items/food.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/world/holes_manager.hpp"

void StorageHeap::SetItemSpawnerLink(ItemSpawnerLink link) {
    // The link is static, so setting it switches every heap at once.
    spawnerLink_ = std::move(link);
}

const ItemSpawnerLink& StorageHeap::SpawnerLink() {
    return spawnerLink_;
}

HolesManager* StorageHeap::Holes() const {
    return ManagerSingleton<HolesManager>::IsRegistered()
               ? ManagerSingleton<HolesManager>::Instance()
               : nullptr;
}

void StorageHeap::Start() {
    IProgressSource* progress = Contract<IProgressSource>::Get();
    // Reading the record before progress is loaded would cache counts from before the load, so
    // Init is put off until the load is reported.
    if (!progress || progress->IsProgressReady()) {
        Init();
        return;
    }
    dataLoaded_ = progress->ProgressLoaded().Connect([this](bool) { Init(); });
}

void StorageHeap::Init() {
    dataLoaded_.Disconnect();
    if (initialized_) return;
    // Set before the record is looked up, so a heap without a record stays refused and a second
    // Init does not retry.
    initialized_ = true;
    HolesManager* holes = Holes();
    hasRecord_ = false;
    if (holes)
        for (const auto& r : holes->storageResources)
            if (r.type == type) {
                hasRecord_ = true;
                maxCount_ = r.maxCount;
                curCount_ = r.curCount;
            }
    if (!hasRecord_) {
        eng::Log::Error("StorageHeap '" + transform()->Path() + "': no storage record for kind " +
                        HolesManager::KindName(type) + "; the heap takes and gives nothing");
        return;
    }
    ChangeHeapCountEvent.Emit();
    // From here on, a change made through another heap of the same kind also redraws this one.
    connections += holes->ChangeResourcesEvent.Connect([this] { UpdateHeapMesh(); });
    heapMeshObs_.clear();
    if (eng::Transform* parent = MeshObjsParent.Get())
        for (eng::Transform* child : parent->children())
            heapMeshObs_.emplace_back(child->gameObject());
    UpdateHeapMesh();
}

void StorageHeap::OnDestroy() {
    dataLoaded_.Disconnect();
    connections.Clear();
    issuedFoodWatch_.clear();
}

// Reads the record each time instead of `curCount_`, because another heap of the kind may have
// changed it.
int StorageHeap::CurCount() const {
    HolesManager* holes = Holes();
    if (!hasRecord_ || !holes) return 0;
    for (const auto& r : holes->storageResources)
        if (r.type == type) return r.curCount;
    return 0;
}

void StorageHeap::SetCurCount(int value) {
    HolesManager* holes = Holes();
    if (!hasRecord_ || !holes) return;
    // The record must be written before UpdateHeapMesh, which reads the count back from it. The
    // value is stored as given; keeping it in range is left to the caller, as TryGetFood does with
    // its clamp.
    for (auto& r : holes->storageResources)
        if (r.type == type) r.curCount = value;
    curCount_ = value;
    UpdateHeapMesh();
    ChangeHeapCountEvent.Emit();
    holes->NotifyResourcesChanged();
}

int StorageHeap::PointsPerFood() const {
    if (!spawnerLink_.Exists()) return 1;
    // Never below 1, because GetHeapItemsCount divides by it.
    return std::max(1, spawnerLink_.storagePoints(type));
}

int StorageHeap::GetHeapItemsCount(int count) const {
    const int points = PointsPerFood();
    // Rounds up, so a part-used food still shows a pile: at 5 points per food, 10 points give 14 /
    // 5 = 2 piles and 11 give 15 / 5 = 3.
    return count <= 0 ? 0 : (count + points - 1) / points;
}

int StorageHeap::ShownPiles() const {
    int shown = 0;
    for (const auto& pile : heapMeshObs_)
        if (pile && pile->activeSelf()) ++shown;
    return shown;
}

void StorageHeap::UpdateHeapMesh() {
    curCount_ = CurCount();
    const int shown = GetHeapItemsCount(curCount_);
    for (size_t i = 0; i < heapMeshObs_.size(); ++i) {
        eng::GameObject* pile = heapMeshObs_[i].Get();
        // Piles fill in child order. A count that needs more piles than there are children simply
        // shows them all.
        const bool want = static_cast<int>(i) < shown;
        if (pile && pile->activeSelf() != want) pile->SetActive(want);
    }
    ChangeHeapCountEvent.Emit();
}

// The item must not be null; TryDeposit checks that before it asks.
int StorageHeap::GetDepositAmount(Item* item) const {
    if (auto* food = dynamic_cast<Food*>(item)) return food->StoragePoints();
    if (item->Type() == ItemType::Branch || item->Type() == ItemType::Hay) {
        HolesManager* holes = Holes();
        return holes ? HolesManager::RoundHalfEven(holes->BranchHayDepositMultiplier()) : 1;
    }
    return 1;
}

bool StorageHeap::TryDeposit(Item* item) {
    HolesManager* holes = Holes();
    if (!item || !hasRecord_ || !holes || item->Type() != type || CurCount() >= maxCount_)
        return false;
    const int added = holes->AddResource(type, static_cast<float>(GetDepositAmount(item)),
                                         ResourceAddedReason::StorageDeposit);
    if (added <= 0) return false;
    // The achievement carries the amount AddResource returned, while the service counter below
    // goes up by one per item and skips food.
    const ItemAchievementEventArgs args(static_cast<int32_t>(type), added);
    Tolmek::Input::FireAchievementEvent(AchievementType::CollectItem, &args);
    if (!dynamic_cast<Food*>(item) && ManagerSingleton<ServiceManager>::IsRegistered())
        ++ManagerSingleton<ServiceManager>::Instance()->storageResBrought;
    holes->NotifyItemDeposited(item);
    return true;
}

bool StorageHeap::IsFoodHeap() const {
    // Exists() vouches only for `storagePoints`, and calling an empty std::function throws, so
    // this hook is tested by itself.
    return spawnerLink_.Exists() && spawnerLink_.spawnsFood && spawnerLink_.spawnsFood(type);
}

bool StorageHeap::CanGetFood() const {
    return hasRecord_ && CurCount() > 0 && IsFoodHeap();
}

Food* StorageHeap::TryGetFood() {
    if (!hasRecord_ || CurCount() < 1 || !spawnerLink_.Exists() || !spawnerLink_.getFood)
        return nullptr;
    const int oldCount = CurCount();
    // With 12 points at 5 per food, 7 remain and the pile index is 2, the third pile, which is the
    // one about to vanish; the food appears there. With only 3 points left the count stops at 0
    // and the food is remembered as worth 3, not 5.
    const int newCount = std::clamp(oldCount - PointsPerFood(), 0, maxCount_);
    const int pileIndex = GetHeapItemsCount(newCount);
    eng::Transform* place = transform();
    if (pileIndex < static_cast<int>(heapMeshObs_.size()) && heapMeshObs_[pileIndex])
        place = heapMeshObs_[pileIndex]->transform();
    Food* food = spawnerLink_.getFood(type, place->position(), place->rotation());
    // Nothing has been deducted yet, so a spawner that yields no food costs no points.
    if (!food) return nullptr;
    food->MarkAsTakenFromStorage();
    issuedFoodStoragePoints_[food] = oldCount - newCount;
    issuedFoodWatch_[food] = food->DestroyEvent.Connect([this](Item* gone) {
        auto* f = static_cast<Food*>(gone);
        issuedFoodStoragePoints_.erase(f);
        issuedFoodWatch_.erase(f);
    });
    SetCurCount(newCount);
    return food;
}

bool StorageHeap::CancelFood(Food* food) {
    auto it = issuedFoodStoragePoints_.find(food);
    if (it == issuedFoodStoragePoints_.end()) return false;
    // Copied out before Despawn, because the food's DestroyEvent handler erases this entry.
    const int points = it->second;
    SetCurCount(CurCount() + points);
    food->Despawn();
    return true;
}
