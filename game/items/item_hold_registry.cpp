/*
 * Keeps two maps in step, from item to holder and from holder to its items. TryHold is the one way
 * in and the single-argument Release the one way out; the other releases end up there. The keys
 * are bare pointers, so an item has to be released before it dies, which Item::OnDestroy does.
 */
#include "game/items/item_hold_registry.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/items/item.hpp"

namespace {

std::string HolderName(const IItemHolder* holder) {
    // A cross-cast: IItemHolder is unrelated to eng::Object, so it succeeds only when the holder's
    // concrete class derives from both.
    if (const auto* object = dynamic_cast<const eng::Object*>(holder)) return object->ToString();
    return "holder";
}

std::string ItemName(const Item* item) {
    return item->gameObject() ? item->gameObject()->GetName() : std::string("item");
}

}  // namespace

std::map<Item*, IItemHolder*>& ItemHoldRegistry::ItemHolders() {
    static std::map<Item*, IItemHolder*> itemHolders;
    return itemHolders;
}

std::map<IItemHolder*, std::set<Item*>>& ItemHoldRegistry::HolderItems() {
    static std::map<IItemHolder*, std::set<Item*>> holderItems;
    return holderItems;
}

eng::Signal<Item*>& ItemHoldRegistry::HoldStateChanged() {
    static eng::Signal<Item*> signal;
    return signal;
}

bool ItemHoldRegistry::IsHeld(const Item* item) {
    return GetCurHolder(item) != nullptr;
}

IItemHolder* ItemHoldRegistry::GetCurHolder(const Item* item) {
    if (!item) return nullptr;
    // The const_cast only matches the map's key type; the item is not modified.
    auto it = ItemHolders().find(const_cast<Item*>(item));
    return it == ItemHolders().end() ? nullptr : it->second;
}

bool ItemHoldRegistry::CanHold(const Item* item, const IItemHolder* holder) {
    // An unusable item is refused even to the holder that already has it.
    if (!item || !holder || !item->IsUsable()) return false;
    IItemHolder* cur = GetCurHolder(item);
    return !cur || cur == holder;
}

bool ItemHoldRegistry::TryHold(Item* item, IItemHolder* holder) {
    if (!CanHold(item, holder)) return false;
    // CanHold has ruled out other holders, so a held item is already this holder's: success, with
    // no second signal.
    if (IsHeld(item)) return true;
    ItemHolders()[item] = holder;
    HolderItems()[holder].insert(item);
    HoldStateChanged().Emit(item);
    return true;
}

void ItemHoldRegistry::Release(Item* item) {
    if (!item) return;
    auto it = ItemHolders().find(item);
    if (it == ItemHolders().end()) return;
    // Read before the erase, which invalidates the iterator.
    IItemHolder* holder = it->second;
    ItemHolders().erase(it);
    auto set = HolderItems().find(holder);
    if (set != HolderItems().end()) {
        set->second.erase(item);
        // Dropping the empty set keeps a holder listed only while it holds something: with two
        // items, the first release leaves the entry and the second removes it.
        if (set->second.empty()) HolderItems().erase(set);
    }
    // Emitted last, when no iterator is in use any more, so listeners may change the maps.
    HoldStateChanged().Emit(item);
}

void ItemHoldRegistry::Release(Item* item, IItemHolder* holder) {
    if (!item || !holder) return;
    IItemHolder* cur = GetCurHolder(item);
    // Releasing an unheld item is a quiet no-op, not an error.
    if (!cur) return;
    if (cur == holder) {
        Release(item);
        return;
    }
    eng::Log::Error("ItemHoldRegistry.Release: item '" + ItemName(item) + "' is held by '" +
                    HolderName(cur) + "', but '" + HolderName(holder) + "' tried to release it.");
}

void ItemHoldRegistry::ReleaseAll(IItemHolder* holder) {
    if (!holder) return;
    auto it = HolderItems().find(holder);
    if (it == HolderItems().end()) return;
    // Each Release erases from this very set, and the last one removes the map entry, so walking
    // the original would break the loop.
    const std::set<Item*> copy = it->second;
    for (Item* item : copy)
        Release(item);
}

void ItemHoldRegistry::ReleaseAll() {
    if (ItemHolders().empty()) return;
    std::vector<Item*> copy;
    // An item that a listener releases during the walk is simply not found when its turn comes.
    FillHeldItems(copy);
    for (Item* item : copy)
        Release(item);
}

void ItemHoldRegistry::FillHeldItems(std::vector<Item*>& items) {
    items.clear();
    // The order follows item addresses, not the order of holding.
    for (const auto& [item, holder] : ItemHolders())
        items.push_back(item);
}

IHeldItems* ItemHoldRegistry::AsHeldItems() {
    struct Releaser final : IHeldItems {
        // The qualified name matters: a plain ReleaseAll() would find this member and recurse
        // without end.
        void ReleaseAll() override { ItemHoldRegistry::ReleaseAll(); }
    };
    // One shared static object, so callers must not delete the returned pointer.
    static Releaser releaser;
    return &releaser;
}
