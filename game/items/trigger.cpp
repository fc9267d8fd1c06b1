/*
 * Both callbacks run the same layer test before emitting: layer 3 needs bit 8 in the mask, and a
 * mask of 0 emits nothing.
 */
#include "game/items/trigger.hpp"

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"

bool Trigger::Accepts(const eng::Collider* other) const {
    if (!other || !other->gameObject()) return false;
    return (layerMask & (1u << other->gameObject()->layer())) != 0;
}

void Trigger::OnTriggerEnter(eng::Collider* other) {
    if (Accepts(other)) TriggerEnterEvent.Emit();
}

void Trigger::OnTriggerExit(eng::Collider* other) {
    if (Accepts(other)) TriggerExitEvent.Emit();
}
