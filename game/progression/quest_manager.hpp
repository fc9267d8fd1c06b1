#pragma once

#include <map>

#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"
#include "game/contracts/progression_contracts.hpp"
#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

class IQuest;
class QuestSpawner;

// Quests: the quest tuning, the spawner and the table of cancel penalties (positive entries
// only, emptied at every launch, never saved) that keeps an abandoned quest out of the choice for
// a while. Its saved fields are those of the saved module "QuestManager"; a negative saved
// counter reads as 0. Registers the snapshot section "quest".
class QuestManager : public ManagerSingleton<QuestManager>,
                     public SaveableModule<Tolmek::SaveSystem::Modules::QuestManagerSaveData>,
                     public IQuestRewards {
  public:
    QuestManager();
    void Init();
    void OnSaveLoaded(bool success) override;
    void Awake() override;
    void OnDestroy() override;

    // Authored.
    eng::Ref<QuestSpawner> questSpawner;
    int questCancelPenalty = 2;
    int questChainCancelPenalty = 3;
    // Authored factor on every quest's experience reward, applied before the player's own.
    float _questExpMultiplier = 1;
    bool _debug = false;
    bool _showChainInfoForAllQuests = true;
    int maxSceneQuestCounter = 15;

    float QuestExpMultiplier() const override { return _questExpMultiplier; }
    bool IsDebug() const { return _debug; }
    bool ShowChainInfoForAllQuests() const { return _showChainInfoForAllQuests; }

    int GetPenalty(const IQuest* quest) const;
    void AddCancelPenalty(const IQuest* quest);
    void ReducePenalties();
    const std::map<const IQuest*, int>& Penalties() const { return penalties; }

    eng::Json StateDumpSection() const;

  private:
    std::map<const IQuest*, int> penalties;
};
