#pragma once

#include <map>

#include "game/foundation/managers.hpp"

// Quests and the quest penalty table.
class QuestManager : public ManagerSingleton<QuestManager> {
  public:
    void Init();

    std::map<int, float> penaltyTable;
};
