#include "game/progression/quest_manager.hpp"
#include "game/progression/skin_manager.hpp"

void QuestManager::Init() {
    penaltyTable.clear();
}
void SkinManager::InitializeSkinConfigs() {}
void SkinManager::RefreshActiveSkin() {}
