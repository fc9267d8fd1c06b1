/*
 * Connects one user to the events of the others; wiring is one-way, so each user makes its own
 * call.
 */
#include "game/items/item_user.hpp"

#include <vector>

#include "engine/scene/game_object.hpp"

void IItemUser::InitItemUser(eng::Component* self, eng::ConnectionList& connections) {
    std::vector<IItemUser*> users;
    self->gameObject()->GetComponentsInChildren(users, true);
    for (IItemUser* other : users) {
        if (other == this) continue;
        // The handler captures a bare this, so the connections must not outlive this user.
        connections += other->ItemEvent.Connect(
            [this](ItemEventType type, Item* item) { OnItemEvent(type, item); });
    }
}
