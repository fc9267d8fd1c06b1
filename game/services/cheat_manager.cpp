/*
 * Cheats count as inactive while no debug manager is registered.
 */
#include "game/services/cheat_manager.hpp"

#include "game/services/debug_manager.hpp"

bool CheatManager::AreCheatsActive() {
    return DebugManager::IsRegistered() && Managers::debug()->AreCheatsActive();
}
