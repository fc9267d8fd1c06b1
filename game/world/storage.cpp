#include "game/world/storage.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items/item.hpp"
#include "game/world/storage_heap.hpp"

namespace {
HolesManager* Holes() {
    return ManagerSingleton<HolesManager>::IsRegistered()
               ? ManagerSingleton<HolesManager>::Instance()
               : nullptr;
}
}  // namespace

int Storage::CurUpgrade() {
    if (HolesManager* holes = Holes())
        if (const auto* state = holes->FindUpgradeState(type)) curUpgrade_ = state->curUpgrade;
    return curUpgrade_;
}

void Storage::SetCurUpgrade(int level) {
    curUpgrade_ = level;
    if (HolesManager* holes = Holes())
        if (auto* state = holes->FindUpgradeState(type)) state->curUpgrade = level;
}

void Storage::Start() {
    CollectHeaps();
    connections += upgradeEvent.Connect([this] { RefreshLevel(); });
    RefreshLevel();
}

void Storage::RefreshLevel() {
    CurUpgrade();
    for (size_t i = 0; i < buildingGOs.size(); ++i) {
        eng::GameObject* model = buildingGOs[i].Get();
        const bool want = static_cast<int>(i) == curUpgrade_;
        if (model && model->activeSelf() != want) model->SetActive(want);
    }
    CollectHeaps();
}

void Storage::CollectHeaps() {
    heaps_.clear();
    std::vector<StorageHeap*> all;
    gameObject()->GetComponentsInChildren(all, false);
    for (StorageHeap* heap : all)
        if (heap->gameObject()->activeInHierarchy()) heaps_.push_back(heap);
}

bool Storage::TryDeposit(Item* item) {
    if (!item || !item->IsUsable()) return false;
    for (StorageHeap* heap : heaps_)
        if (heap->Type() == item->Type()) return heap->TryDeposit(item);
    return false;
}
