#include "game/progression/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/skin_manager.hpp"

void RegisterProgressionComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<QuestManager>("QuestManager")
        .Field("_questExpMultiplier", &QuestManager::_questExpMultiplier);
    PlayerProgressionProcessor::SetQuestExpMultiplierSource([] {
        return ManagerSingleton<QuestManager>::IsRegistered()
                   ? ManagerSingleton<QuestManager>::Instance()->_questExpMultiplier
                   : 1.0f;
    });
    r.Register<SkinManager>("SkinManager");
}
