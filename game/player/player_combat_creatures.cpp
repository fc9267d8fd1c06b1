#include "game/player/player_combat_creatures.hpp"

#include <utility>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/damage_taker.hpp"

namespace {
CombatCreatures::Lookups& Installed() {
    static CombatCreatures::Lookups lookups;
    return lookups;
}
}  // namespace

void CombatCreatures::Install(Lookups lookups) {
    Installed() = std::move(lookups);
}

void CombatCreatures::Uninstall() {
    Installed() = Lookups{};
}

AIBrain* CombatCreatures::FromCollider(const eng::Collider* collider) {
    const auto& f = Installed().fromCollider;
    return f && collider ? f(collider) : nullptr;
}

AIBrain* CombatCreatures::OnObject(eng::GameObject* object) {
    const auto& f = Installed().onObject;
    return f && object ? f(object) : nullptr;
}

AIBrain* CombatCreatures::FromDealer(const void* dealer) {
    const auto& f = Installed().fromDealer;
    return f && dealer ? f(dealer) : nullptr;
}

DamageTaker* CombatCreatures::Health(const AIBrain* brain) {
    const auto& f = Installed().health;
    return f && brain ? f(brain) : nullptr;
}

eng::GameObject* CombatCreatures::Object(const AIBrain* brain) {
    const auto& f = Installed().object;
    return f && brain ? f(brain) : nullptr;
}

eng::Vec3 CombatCreatures::Position(const AIBrain* brain) {
    eng::GameObject* go = Object(brain);
    return go ? go->transform()->position() : eng::Vec3{};
}

float CombatCreatures::ExpForKill(const AIBrain* brain) {
    const auto& f = Installed().expForKill;
    return f && brain ? f(brain) : 0.0f;
}

bool CombatCreatures::IsAlive(const AIBrain* brain) {
    const DamageTaker* health = Health(brain);
    return health && !health->IsDead();
}
