#pragma once

#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/input.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/kinds/world_kinds.hpp"
#include "game/progression/quest_types.hpp"

class QuestBehaviour;
class QuestChainBehaviour;
class PlayerTeleporter;

// One row of the table from a resource condition to the collection quest that gathers it.
struct QuestConditionQuestMapping {
    BuildConditionType _conditionType = BuildConditionType::Food;
    eng::Ref<QuestBehaviour> _quest;
    // Authored with neither field.
    bool empty = false;
    BuildConditionType ConditionType() const { return _conditionType; }
    QuestBehaviour* Quest() const { return _quest.Get(); }
};

// One weight of the category roulette.
struct QuestCategoryChance {
    QuestCategory category = QuestCategory::None;
    float chance = 0;
};

// Keeps exactly one current quest: chooses it (important quests first, then a roulette over the
// categories), hands it the quest events, rewards its completion and keeps cancelled quests out
// of the choice through the quest manager's penalties. The first choice waits
// `pauseBetweenQuest` seconds of game clock after the first player appears; every later choice
// follows a completion (3 s), a cancellation (`pauseBetweenQuest`) or a failed choice (3 s, after
// "QuestSpawner: No available quest found."). Raises QuestStartEvent, QuestEvent,
// QuestCompleteEvent, QuestCancelEvent and QuestCancelByPlayerEvent with the quest concerned.
// Content problems (bad weights, bad mapping rows) are logged once at start; a bad row is not
// used. The desktop key `cancelQuestKey` stands in for the HUD's cancel button.
class QuestSpawner : public eng::Component {
  public:
    static constexpr float kPauseAfterCompletion = 3.0f;
    static constexpr float kRetryPause = 3.0f;

    // Authored.
    eng::Ref<eng::GameObject> questsParent;
    std::vector<QuestConditionQuestMapping> questConditionQuestMappings;
    std::vector<QuestCategoryChance> categoriesChances;
    float pauseBetweenQuest = 3;
    int checkCancelCount = 5;
    float chainProgressCancel = 0.7f;
    eng::KeyCode cancelQuestKey = eng::KeyCode::X;

    eng::Signal<IQuest*> QuestStartEvent;
    eng::Signal<IQuest*> QuestCompleteEvent;
    eng::Signal<IQuest*> QuestCancelEvent;
    eng::Signal<IQuest*> QuestCancelByPlayerEvent;
    eng::Signal<IQuest*> QuestEvent;

    static QuestSpawner* Current();

    IQuest* CurQuest() const { return m_curQuest; }
    QuestId CurQuestId() const { return m_curQuestId; }
    int LastCompletedQuestExp() const { return lastCompletedQuestExp_; }
    const std::vector<IQuest*>& QuestList() const { return questList; }
    bool IsInited() const { return isInited; }

    void CancelQuest();
    void CancelByPlayer();
    const QuestConditionQuestMapping* TryGetQuestMapping(BuildConditionType conditionType) const;
    const QuestConditionQuestMapping* TryGetQuestMapping(const QuestBehaviour* quest) const;
    int GetQuestConditionProgress(const QuestBehaviour* quest) const;
    void GetQuestConditionTypes(const QuestBehaviour* quest,
                                std::vector<BuildConditionType>& conditionTypes) const;

    bool IsQuestSelectable(IQuest* quest, bool ignorePenalties) const;
    bool IsQuestAvailableInCurrentLocation(const IQuest* quest) const;
    // The category drawn for a roll `r` in [0, total]; none when the roll falls outside every row.
    static std::optional<QuestCategory> ChooseCategory(
        const std::vector<QuestCategoryChance>& categoryChances, float r);
    IQuest* NextValidQuest();
    void ChoiceQuest();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Initialize();
    void ValidateContent();
    void OnPlayerSpawned(eng::GameObject* player);
    void OnSceneChange(LocationType prev, LocationType next);
    void ScheduleChoice(float seconds);
    void SetCurQuest(IQuest* quest);
    void StartCurQuest(IQuest* quest);
    void OnQuestComplete();
    void OnQuestCancel();
    void OnQuestProgress();
    void OnQuestEvent(QuestEventType type, const QuestEventArgs* args);
    void CheckQuestChainCancel();
    void AdvanceImportantQuest(bool wasImportant);
    void ReduceBlockingPenalties();
    IQuest* IsHaveImportantQuest();
    IQuest* ScanImportantSingles();
    QuestChainBehaviour* BestImportantChain();
    bool IsChainValid(IQuest* quest) const;
    void PrioritizeConstructionChains(std::vector<IQuest*>& categoryQuests) const;
    void ValidateChainMappings();
    bool IsInForest() const;
    int ImportantIndex(const IQuest* quest) const;

    std::vector<IQuest*> questList;
    std::vector<IQuest*> importantQuests;
    IQuest* m_curQuest = nullptr;
    QuestId m_curQuestId = QuestId::SatisfyHunger;
    IQuest* curImportantQuest = nullptr;
    IQuest* prevQuest = nullptr;
    int curQuestCount = 0;
    eng::Ref<PlayerTeleporter> playerTP;
    bool isInited = false;
    bool isInitialized_ = false;
    bool isPlayerCancelInProgress = false;
    int lastCompletedQuestExp_ = 0;
    eng::Connection progressConnection_;
    eng::Connection sceneChangeConnection_;
    eng::ConnectionList lasting_;
    eng::RoutineHandle pendingChoice_;
};
