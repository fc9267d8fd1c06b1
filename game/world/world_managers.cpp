/*
 * Builds two managers by handing each one's save schema to the SaveableModule base; their Init and
 * OnSaveLoaded hooks do nothing, whatever the bool says.
 */
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/season_manager.hpp"

namespace modules = Tolmek::SaveSystem::Modules;

ItemsManager::ItemsManager() : SaveableModule(modules::ItemsManagerSaveSchema()) {}
SeasonManager::SeasonManager() : SaveableModule(modules::SeasonManagerSaveSchema()) {}

void ItemsManager::Init() {}
void SeasonManager::Init() {}

void ItemsManager::OnSaveLoaded(bool) {}
void SeasonManager::OnSaveLoaded(bool) {}
