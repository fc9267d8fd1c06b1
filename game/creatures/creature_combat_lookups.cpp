/*
 * Answers the player's combat queries about creatures from AIBrain's collider map, its list of
 * brains and the component hierarchy. A collider or dealer that matches no brain gives null.
 */
#include "game/creatures/creature_combat_lookups.hpp"

#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/npc_damage_taker.hpp"

namespace {

class CreatureCombat final : public ICreatureCombat {
  public:
    AIBrain* FromCollider(const eng::Collider* c) const override {
        const auto& map = AIBrain::ColliderToAIBrain();
        const auto it = map.find(c);
        return it != map.end() ? it->second : nullptr;
    }
    AIBrain* OnObject(eng::GameObject* go) const override {
        return go->GetComponentInParent<AIBrain>(true);
    }
    AIBrain* FromDealer(const void* dealer) const override {
        // The dealer is only compared by address, never dereferenced, so any pointer may be passed
        // in. It matches only if it was taken from an AIBrain pointer.
        const auto& all = AIBrain::All();
        const auto it = std::find_if(all.begin(), all.end(), [dealer](const AIBrain* b) {
            return static_cast<const void*>(b) == dealer;
        });
        return it != all.end() ? *it : nullptr;
    }
    DamageTaker* Health(const AIBrain* b) const override { return b->DamageTaker(); }
    eng::GameObject* Object(const AIBrain* b) const override { return b->gameObject(); }
    float ExpForKill(const AIBrain* b) const override { return b->ExpForKill(); }
};

}  // namespace

ICreatureCombat* CreatureCombatLookups() {
    static CreatureCombat lookups;
    return &lookups;
}
