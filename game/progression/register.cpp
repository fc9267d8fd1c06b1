#include "game/progression/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/skin_manager.hpp"

void RegisterProgressionComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<QuestManager>("QuestManager");
    r.Register<SkinManager>("SkinManager");
}
