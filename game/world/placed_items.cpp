/*
 * Sets up the items found below its object, skipping spawned ones so none is set up twice.
 */
#include "game/world/placed_items.hpp"

#include <vector>

#include "engine/scene/game_object.hpp"
#include "game/items/item.hpp"

void PlacedItems::Start() {
    std::vector<Item*> items;
    gameObject()->GetComponentsInChildren(items, false);
    for (Item* item : items) {
        if (item->IsSpawned()) continue;
        item->Setup([](Item*) {}, false);
        ++placed_;
    }
}
