#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/season_manager.hpp"

void ItemsManager::Init() {}
void HolesManager::Init() {}
void SeasonManager::Init() {}
