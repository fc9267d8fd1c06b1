#pragma once

#include <cstdint>

#include "engine/core/signal.hpp"
#include "game/kinds/world_kinds.hpp"

class Item;
namespace eng {
class Component;
}

// A component of the player that takes part in carrying and eating. Item users on one object hear
// each other's `ItemEvent` (wired by `InitItemUser`), so an item eaten or lost by one is forgotten
// by the other; each forgets its item after the kinds in its lost mask.
class IItemUser {
  public:
    virtual ~IItemUser() = default;

    eng::Signal<ItemEventType, Item*> ItemEvent;
    virtual void OnItemEvent(ItemEventType type, Item* item) = 0;

    // Subscribes this user's `OnItemEvent` to every other item user on `root` and its children.
    void InitItemUser(eng::Component* self, eng::ConnectionList& connections);
};

inline bool InItemMask(ItemEventType type, int32_t mask) {
    return (static_cast<int32_t>(type) & mask) != 0;
}
