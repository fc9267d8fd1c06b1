#include "game/creatures/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/creatures/npc_manager.hpp"

void RegisterCreatureComponents() {
    eng::ComponentRegistry::Get().Register<NpcManager>("NpcManager");
}
