/*
 * Forwards the fight's questions about creatures to whichever ICreatureCombat contract is bound.
 * The contract is fetched anew on each call and not kept, so binding or unbinding it takes effect
 * at the next question. A missing contract or a null argument gives null or 0 here, without
 * reaching the contract. Position and IsAlive build on Object and Health and so inherit that
 * handling.
 */
#include "game/player/player_combat_creatures.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/creature_contracts.hpp"
#include "game/foundation/damage_taker.hpp"

AIBrain* CombatCreatures::FromCollider(const eng::Collider* collider) {
    const ICreatureCombat* c = Contract<ICreatureCombat>::Get();
    return c && collider ? c->FromCollider(collider) : nullptr;
}

AIBrain* CombatCreatures::OnObject(eng::GameObject* object) {
    const ICreatureCombat* c = Contract<ICreatureCombat>::Get();
    return c && object ? c->OnObject(object) : nullptr;
}

AIBrain* CombatCreatures::FromDealer(const void* dealer) {
    const ICreatureCombat* c = Contract<ICreatureCombat>::Get();
    return c && dealer ? c->FromDealer(dealer) : nullptr;
}

DamageTaker* CombatCreatures::Health(const AIBrain* brain) {
    const ICreatureCombat* c = Contract<ICreatureCombat>::Get();
    return c && brain ? c->Health(brain) : nullptr;
}

eng::GameObject* CombatCreatures::Object(const AIBrain* brain) {
    const ICreatureCombat* c = Contract<ICreatureCombat>::Get();
    return c && brain ? c->Object(brain) : nullptr;
}

eng::Vec3 CombatCreatures::Position(const AIBrain* brain) {
    eng::GameObject* go = Object(brain);
    // A default vector stands for "no object", so a caller that must tell this from a real
    // position has to check Object first.
    return go ? go->transform()->position() : eng::Vec3{};
}

float CombatCreatures::ExpForKill(const AIBrain* brain) {
    const ICreatureCombat* c = Contract<ICreatureCombat>::Get();
    return c && brain ? c->ExpForKill(brain) : 0.0f;
}

bool CombatCreatures::IsAlive(const AIBrain* brain) {
    const DamageTaker* health = Health(brain);
    return health && !health->IsDead();
}
