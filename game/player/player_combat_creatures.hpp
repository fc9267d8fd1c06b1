#pragma once

#include <functional>

#include "engine/core/math.hpp"

class AIBrain;
class DamageTaker;
namespace eng {
class Collider;
class GameObject;
}  // namespace eng

// The wild creatures as the player's fight sees them. A creature is known by its brain, which
// the creature floor above owns and installs the lookups for; until it does, no collider belongs
// to a creature, no dealer is one, and a brain has neither health nor object. Brains are only
// compared and handed back, never dereferenced here.
class CombatCreatures {
  public:
    struct Lookups {
        std::function<AIBrain*(const eng::Collider*)> fromCollider;
        std::function<AIBrain*(eng::GameObject*)> onObject;
        std::function<AIBrain*(const void*)> fromDealer;
        std::function<DamageTaker*(const AIBrain*)> health;
        std::function<eng::GameObject*(const AIBrain*)> object;
        std::function<float(const AIBrain*)> expForKill;
    };

    CombatCreatures() = delete;

    static void Install(Lookups lookups);
    static void Uninstall();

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
