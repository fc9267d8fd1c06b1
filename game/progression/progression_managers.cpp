#include "game/progression/quest_manager.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"

namespace modules = Tolmek::SaveSystem::Modules;

QuestManager::QuestManager() : SaveableModule(modules::QuestManagerSaveSchema()) {}

void QuestManager::Init() {
    penaltyTable.clear();
}
void QuestManager::OnSaveLoaded(bool) {}
