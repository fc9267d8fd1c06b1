#include "game/progression/quest_manager.hpp"
#include "game/progression/skin_manager.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"

namespace modules = Tolmek::SaveSystem::Modules;

QuestManager::QuestManager() : SaveableModule(modules::QuestManagerSaveSchema()) {}
SkinManager::SkinManager() : SaveableModule(modules::SkinManagerSaveSchema()) {}

void QuestManager::Init() {
    penaltyTable.clear();
}
void QuestManager::OnSaveLoaded(bool) {}

void SkinManager::InitializeSkinConfigs() {}
void SkinManager::RefreshActiveSkin() {}
void SkinManager::OnSaveLoaded(bool) {}
