#pragma once

#include "game/kinds/domain_kinds.hpp"

class PlayerManager;

// The player's state as the quests read it; neutral answers (level 0, not in the forest) while no
// player manager is registered.
namespace QuestReads {
PlayerManager* Player();
int CurLvl();
LocationType PlayerLocation();
int ForestMask();
bool IsInForest();
float CurCheerfulPerc();
}  // namespace QuestReads
