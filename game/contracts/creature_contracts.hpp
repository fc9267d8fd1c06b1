#pragma once

class AIBrain;
class DamageTaker;
namespace eng {
class Collider;
class GameObject;
}  // namespace eng

// What the player's fight asks of the wild creatures, answered by the creature floor. A creature
// is known by its brain, which the caller only compares and hands back.
class ICreatureCombat {
  public:
    virtual ~ICreatureCombat();
    virtual AIBrain* FromCollider(const eng::Collider* collider) const = 0;
    // The brain on `object` or on one of its parents.
    virtual AIBrain* OnObject(eng::GameObject* object) const = 0;
    // The brain that dealt a damage, when the dealer is a creature.
    virtual AIBrain* FromDealer(const void* dealer) const = 0;
    virtual DamageTaker* Health(const AIBrain* brain) const = 0;
    virtual eng::GameObject* Object(const AIBrain* brain) const = 0;
    virtual float ExpForKill(const AIBrain* brain) const = 0;
};
