/*
 * Keeps a storage's models in step with its upgrade level and passes deposited items to the heap
 * of the matching kind. RefreshLevel, run at start and on each upgrade event, fetches the level,
 * switches the models and gathers the heaps again. Started storages share one list and one
 * state-dump section.
 */
#include "game/world/storage.hpp"

#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/items/item.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/storage_heap.hpp"

namespace {
constexpr const char* kStateSection = "storages";

// The live storages in the order they started; the section stands while there is one.
std::vector<eng::Ref<Storage>>& LiveStorages() {
    static std::vector<eng::Ref<Storage>> storages;
    return storages;
}

HolesManager* Holes() {
    return ManagerSingleton<HolesManager>::IsRegistered()
               ? ManagerSingleton<HolesManager>::Instance()
               : nullptr;
}
}  // namespace

// Copies the manager's level into curUpgrade_, which StateEntry reads directly; without a manager
// or a state for this type the last known level stands.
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
    auto& live = LiveStorages();
    live.emplace_back(this);
    // Each storage registers the same section with the shared list as owner, and the callback
    // walks that list, so it does not depend on which storage registered it.
    StateDump::Register(
        kStateSection,
        [] {
            eng::Json out = eng::Json::array();
            for (const auto& storage : LiveStorages())
                if (Storage* s = storage.Get()) out.push_back(s->StateEntry());
            return out;
        },
        &live);
}

void Storage::OnDestroy() {
    auto& live = LiveStorages();
    live.erase(std::remove_if(live.begin(), live.end(),
                              [this](const auto& s) { return !s || s.Get() == this; }),
               live.end());
    if (live.empty()) StateDump::Unregister(kStateSection, &live);
}

eng::Json Storage::StateEntry() const {
    eng::Json shown = eng::Json::array();
    for (const auto& model : buildingGOs)
        if (model && model->activeInHierarchy()) shown.push_back(model->GetName());
    const eng::Vec3 p = transform()->position();
    return {{"path", transform()->Path()},
            {"type", HolesManager::KindName(type)},
            {"level", curUpgrade_},
            {"shownModels", shown},
            {"position", {p.x, p.y, p.z}}};
}

void Storage::RefreshLevel() {
    // Called for its side effect of refreshing curUpgrade_.
    CurUpgrade();
    for (size_t i = 0; i < buildingGOs.size(); ++i) {
        eng::GameObject* model = buildingGOs[i].Get();
        // Model i belongs to level i: level 1 shows only the second model, and level -1 shows
        // none.
        const bool want = static_cast<int>(i) == curUpgrade_;
        if (model && model->activeSelf() != want) model->SetActive(want);
    }
    // Must follow the switching, since only heaps active in the hierarchy are gathered.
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
