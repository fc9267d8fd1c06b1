#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/season_manager.hpp"

namespace modules = Tolmek::SaveSystem::Modules;

ItemsManager::ItemsManager() : SaveableModule(modules::ItemsManagerSaveSchema()) {}
HolesManager::HolesManager() : SaveableModule(modules::HolesManagerSaveSchema()) {}
SeasonManager::SeasonManager() : SaveableModule(modules::SeasonManagerSaveSchema()) {}

void ItemsManager::Init() {}
void HolesManager::Init() {}
void SeasonManager::Init() {}

void ItemsManager::OnSaveLoaded(bool) {}
void HolesManager::OnSaveLoaded(bool) {}
void SeasonManager::OnSaveLoaded(bool) {}
