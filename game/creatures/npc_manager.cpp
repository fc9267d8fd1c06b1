#include "game/creatures/npc_manager.hpp"

void NpcManager::Init() {}
