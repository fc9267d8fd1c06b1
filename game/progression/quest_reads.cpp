/*
 * Reads player state for quest code, with a fixed fallback for each value when no player manager
 * is registered.
 */
#include "game/progression/quest_reads.hpp"

#include "game/player/player_manager.hpp"

namespace QuestReads {

PlayerManager* Player() {
    return PlayerManager::IsRegistered() ? Managers::player() : nullptr;
}

int CurLvl() {
    const PlayerManager* pm = Player();
    return pm ? pm->levelingData.curLevel : 0;
}

LocationType PlayerLocation() {
    const PlayerManager* pm = Player();
    return pm ? pm->CurLocation() : LocationType::Forest;
}

int ForestMask() {
    const PlayerManager* pm = Player();
    return pm ? pm->forestMask : 15;
}

// Without a player this is false, although `PlayerLocation` then gives `Forest`; the two are not
// interchangeable.
bool IsInForest() {
    const PlayerManager* pm = Player();
    return pm && pm->IsPlayerInForest();
}

float CurCheerfulPerc() {
    const PlayerManager* pm = Player();
    return pm ? pm->CurCheerful() : 0.0f;
}

}  // namespace QuestReads
