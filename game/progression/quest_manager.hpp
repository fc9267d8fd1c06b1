#pragma once

#include <map>

#include "game/contracts/progression_contracts.hpp"
#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

// Quests and the quest penalty table. Its saved fields are those of the saved module
// "QuestManager".
class QuestManager : public ManagerSingleton<QuestManager>,
                     public SaveableModule<Tolmek::SaveSystem::Modules::QuestManagerSaveData>,
                     public IQuestRewards {
  public:
    QuestManager();
    void Init();
    void OnSaveLoaded(bool success) override;

    std::map<int, float> penaltyTable;
    // Authored factor on every quest's experience reward, applied before the player's own.
    float _questExpMultiplier = 1;
    float QuestExpMultiplier() const override { return _questExpMultiplier; }
};
