#include "game/creatures/creature_combat_lookups.hpp"

#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/npc_damage_taker.hpp"
#include "game/player/player_combat_creatures.hpp"

void InstallCreatureCombatLookups() {
    CombatCreatures::Lookups l;
    l.fromCollider = [](const eng::Collider* c) -> AIBrain* {
        const auto& map = AIBrain::ColliderToAIBrain();
        const auto it = map.find(c);
        return it != map.end() ? it->second : nullptr;
    };
    l.onObject = [](eng::GameObject* go) { return go->GetComponentInParent<AIBrain>(true); };
    l.fromDealer = [](const void* dealer) -> AIBrain* {
        const auto& all = AIBrain::All();
        const auto it = std::find_if(all.begin(), all.end(), [dealer](const AIBrain* b) {
            return static_cast<const void*>(b) == dealer;
        });
        return it != all.end() ? *it : nullptr;
    };
    l.health = [](const AIBrain* b) -> DamageTaker* { return b->DamageTaker(); };
    l.object = [](const AIBrain* b) { return b->gameObject(); };
    l.expForKill = [](const AIBrain* b) { return b->ExpForKill(); };
    CombatCreatures::Install(std::move(l));
}
