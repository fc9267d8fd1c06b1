#pragma once

#include "engine/scene/transform.hpp"
#include "game/items/item.hpp"

// Copies an item's drop state into the spawner record that tracks it: a dropped item keeps its
// pose and the rest of its lifetime, so it can be shown again where it lies; a picked item has
// none.
template <class Record>
void RecordDropState(Record& record, Item& item) {
    record.isDropped = item.IsDropped();
    if (record.isDropped) {
        record.savedPosition = item.transform()->position();
        record.savedRotation = item.transform()->rotation();
        record.dropLifetimeLeft = item.DroppedLifetime();
    } else {
        record.dropLifetimeLeft = 0;
    }
}
