/*
 * Decides when a special item kind is finished and counts the cheeses already taken. A deposit
 * reported by the holes manager and a finished load lead to the same check of the kind's storage
 * record, and a full record switches off the kind's entry and raises the completion signal. The
 * cheese counters read the saved flag lists directly, where false means taken, so they keep no
 * tally of their own. Neither deposits nor loads trigger the check until Init has connected the
 * handlers.
 */
#include "game/world/items_manager.hpp"

#include <algorithm>

#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/json/save_value_traits.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/holes_records.hpp"

namespace modules = Tolmek::SaveSystem::Modules;

ItemsManager::ItemsManager() : SaveableModule(modules::ItemsManagerSaveSchema()) {}

void ItemsManager::Init() {
    // Clearing first keeps a second Init from connecting the handlers twice.
    connections_.Clear();
    if (HolesManager* holes = Managers::holes())
        connections_ += holes->ResourceAdded.Connect(
            [this](const ResourceAddedArgs& args) { OnResourceAdded(args); });
    if (SaveManager* save = Managers::save())
        connections_ += save->DataLoaded.Connect([this](bool) { OnDataLoaded(); });
}

// The check after a load hangs on the DataLoaded signal connected in Init, so this hook has
// nothing to do.
void ItemsManager::OnSaveLoaded(bool) {}

void ItemsManager::OnDestroy() {
    // The handlers capture this, so they must be gone before the object is.
    connections_.Clear();
    ManagerSingleton<ItemsManager>::OnDestroy();
}

// Points into the list itself, so a write through it changes the saved entry. If a kind is listed
// twice, the first entry wins.
ItemsManager::SpecialItemState* ItemsManager::FindSpecialItemState(ItemType type) {
    for (SpecialItemState& s : specialItemsActiveState)
        if (s.type == type) return &s;
    return nullptr;
}

int ItemsManager::SpecialItemStateIndex(ItemType type) const {
    for (size_t i = 0; i < specialItemsActiveState.size(); ++i)
        if (specialItemsActiveState[i].type == type) return static_cast<int>(i);
    return -1;
}

bool ItemsManager::IsSpecialItemActive(ItemType type) const {
    for (const SpecialItemState& s : specialItemsActiveState)
        if (s.type == type) return s.state;
    return false;
}

void ItemsManager::CompleteSpecialItemCollection(ItemType type) {
    SpecialItemState* s = FindSpecialItemState(type);
    if (!s || !s->state) return;
    // The flag drops before the signal goes out, so a listener that calls back for the same kind
    // stops at the check above.
    s->state = false;
    SpecialItemCollectionCompleted.Emit(*this, {type});
}

void ItemsManager::TryCompleteFullSpecialItemCollection(ItemType type) {
    HolesManager* holes = Managers::holes();
    if (!holes) return;
    const modules::StorageRes* r = HolesRecords::FindByKind(holes->storageResources, type);
    // With maxCount 5, a curCount of 5 or 6 completes the kind and 4 does not. The test for a
    // maxCount above 0 keeps a record of 0 out of 0 from counting as full.
    if (r && r->maxCount > 0 && r->curCount >= r->maxCount) CompleteSpecialItemCollection(type);
}

void ItemsManager::OnResourceAdded(const ResourceAddedArgs& args) {
    TryCompleteFullSpecialItemCollection(args.resourceType);
}

void ItemsManager::OnDataLoaded() {
    // Walk the kinds by value: completing one raises an event whose listeners may touch the list.
    std::vector<ItemType> kinds;
    for (const SpecialItemState& s : specialItemsActiveState)
        kinds.push_back(s.type);
    for (ItemType kind : kinds)
        TryCompleteFullSpecialItemCollection(kind);
}

int ItemsManager::InactiveGoldCheeseCount() const {
    return static_cast<int>(std::count(goldCheeseState.begin(), goldCheeseState.end(), false));
}

int ItemsManager::CurGoldCheese() const {
    // Caps the count at the requirement: with 30 required, 34 taken gives 30 and 12 taken gives
    // 12.
    return std::min(InactiveGoldCheeseCount(), _requiredGoldCheeseCount);
}

bool ItemsManager::IsGoldCheeseCompleted() const {
    // A requirement below 1 never completes, although 0 taken would pass the second comparison.
    return _requiredGoldCheeseCount >= 1 && InactiveGoldCheeseCount() >= _requiredGoldCheeseCount;
}

int ItemsManager::CurIceCheese() const {
    return static_cast<int>(std::count(iceCheeseState.begin(), iceCheeseState.end(), false));
}

bool eng::FieldTraits<modules::SpecialItemState>::Read(const Json& j,
                                                       modules::SpecialItemState& out,
                                                       std::string& err) {
    RecordReader r(j, err);
    Json type = 0;
    // The type is read as raw JSON first because it may be a number or a name.
    if (!r.Read("type", type) || !r.Read("state", out.state) || !r.Done()) return false;
    if (type.is_number_integer()) {
        out.type = static_cast<modules::ItemType>(type.get<int32_t>());
        return true;
    }
    if (type.is_string())
        for (const auto& [member, name] :
             Tolmek::SaveSystem::Json::SaveEnumNames<modules::ItemType>::members)
            if (name == type.get<std::string>()) {
                out.type = member;
                return true;
            }
    return err = "'type': expected an item kind's member name or number", false;
}
