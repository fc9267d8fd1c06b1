#pragma once

#include <map>
#include <set>
#include <vector>

#include "engine/core/signal.hpp"
#include "game/contracts/items_contracts.hpp"
#include "game/items/item_holder.hpp"

class Item;

// The one process-wide record of who holds which item, so that an item is never in two mouths or
// slots at once. An item has at most one holder and a holder is listed exactly while it holds at
// least one item. `HoldStateChanged` is raised with the item after each hold and release, once the
// maps are updated; the release-all operations walk a copy, so listeners may hold or release other
// items. A scene transition releases everything before the old scene goes. Main thread only.
class ItemHoldRegistry {
  public:
    ItemHoldRegistry() = delete;

    static bool IsHeld(const Item* item);
    static IItemHolder* GetCurHolder(const Item* item);
    // The item exists and is usable, the holder is given, and the item is free or already the
    // holder's.
    static bool CanHold(const Item* item, const IItemHolder* holder);
    static bool TryHold(Item* item, IItemHolder* holder);
    // Releases the item from whoever holds it.
    static void Release(Item* item);
    // Releases the item only when `holder` holds it; another holder's item is refused with an
    // error and stays held.
    static void Release(Item* item, IItemHolder* holder);
    static void ReleaseAll(IItemHolder* holder);
    static void ReleaseAll();
    // The registry as the scene transitions release every held item before an unload.
    static IHeldItems* AsHeldItems();
    static void FillHeldItems(std::vector<Item*>& items);

    static eng::Signal<Item*>& HoldStateChanged();

  private:
    static std::map<Item*, IItemHolder*>& ItemHolders();
    static std::map<IItemHolder*, std::set<Item*>>& HolderItems();
};
