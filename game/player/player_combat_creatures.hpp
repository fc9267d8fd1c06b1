#pragma once

#include "engine/core/math.hpp"

class AIBrain;
class DamageTaker;
namespace eng {
class Collider;
class GameObject;
}  // namespace eng

// The wild creatures as the player's fight sees them, through the creature floor's contract.
// While no creature floor is bound, no collider belongs to a creature, no dealer is one, and a
// brain has neither health nor object. Brains are only compared and handed back, never
// dereferenced here.
class CombatCreatures {
  public:
    CombatCreatures() = delete;

    static AIBrain* FromCollider(const eng::Collider* collider);
    // The brain on `object` (or on one of its parents).
    static AIBrain* OnObject(eng::GameObject* object);
    // The brain that dealt a damage, when the dealer is a creature.
    static AIBrain* FromDealer(const void* dealer);
    static DamageTaker* Health(const AIBrain* brain);
    static eng::GameObject* Object(const AIBrain* brain);
    static eng::Vec3 Position(const AIBrain* brain);
    static float ExpForKill(const AIBrain* brain);
    // Has health and is not dead.
    static bool IsAlive(const AIBrain* brain);
};
