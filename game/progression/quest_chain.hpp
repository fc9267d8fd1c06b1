#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "game/progression/quest_types.hpp"
#include "game/world/game_condition.hpp"

class QuestBehaviour;
class ConstructionQuest;

// One resource requirement of a chain step.
struct QuestConditionTarget {
    BuildConditionType ConditionType = BuildConditionType::Food;
    int NeedProgress = 0;
    int CurProgress() const;
    int RemainingProgress() const { return std::max(0, NeedProgress - CurProgress()); }
};

// One step of a chain: a collection quest with its targets, or the final quest.
struct QuestChainElem {
    QuestBehaviour* Quest = nullptr;
    std::vector<QuestConditionTarget> Conditions;
    bool ShowsChainInfo = false;
    int NeedProgress() const;
    int RemainingProgress() const;
};

// A goal that needs resources, run as one quest: a collection step for each resource still
// missing (resources gathered by one collection quest share a step), then the final step. Each
// finished step pays its own quest's reward; the steps are rebuilt from the goal's requirements
// after a reset. While the final step runs, a requirement lost (resources spent elsewhere, the
// level or the place lost) cancels the chain at the end of the next frame. Configuration problems
// are logged once per reason, and the chain is then never valid.
class QuestChainBehaviour : public eng::Component, public IQuest {
  public:
    // Authored.
    bool isForestQC = false;
    bool isHouseQC = false;
    bool keepOnLocationChange = false;
    QuestCategory _category = QuestCategory::None;
    bool _debugExclusivePriority = false;
    std::string qcName;
    std::string qcSprite;

    // IQuest.
    bool IsEnabled() const override { return isActiveAndEnabled(); }
    bool HasDebugExclusivePriority() const override { return _debugExclusivePriority; }
    bool IsForestQuest() const override { return isForestQC; }
    bool IsHouseQuest() const override { return isHouseQC; }
    bool KeepOnLocationChange() const override { return keepOnLocationChange; }
    QuestId Id() const override;
    QuestCategory Category() const override { return _category; }
    float CurProgress() const override;
    float NeedProgress() const override;
    eng::Signal<>& ProgressChangeEvent() override { return progressChangeEvent; }
    float ExpForQuest() const override;
    int FoodForQuest() const override;
    bool CanStart(std::optional<int> = std::nullopt) override { return IsChainValid(); }
    void StartQuest(Callback questCompleteCallback, Callback questCancelCallback,
                    std::optional<int> needProgressOverride = std::nullopt) override;
    void OnEvent(QuestEventType type, const QuestEventArgs* args) override;
    void Cancel() override;
    bool IsChain() const override { return true; }
    std::string QuestObjectName() const override { return GetName(); }

    virtual QuestBehaviour* FinalQuest() const { return nullptr; }
    virtual QuestId FinalQuestId() const { return QuestId::SatisfyHunger; }
    virtual bool TryGetConditions(GameConditionList&) const { return false; }
    virtual bool TryGetValidationConditions(GameConditionList&) const { return false; }
    virtual bool ChainValidTest() const { return true; }
    // Among the important chains the lowest rank is chosen first.
    virtual int ImportantRank() const { return 2; }

    QuestBehaviour* CurQuest() const { return curQuestElem ? curQuestElem->Quest : nullptr; }
    int CurQuestInd() const;
    bool IsFinalQuestActive() const;
    // Whether the HUD shows the chain's name, picture and bar: a step runs and either the quest
    // manager shows chain information for every step or the step is the final one.
    bool ShowChainInfo() const;
    const std::vector<QuestChainElem>& Steps() const { return questChain; }
    bool HasCurrentStep() const { return curQuestElem != nullptr; }

    bool IsChainValid() const;
    bool ValidateConfiguration() const;
    void ValidateConditionMappings() const;
    bool ValidateConditionQuestMappings(const GameConditionList& conditions) const;
    void BuildQuestChainElements(const GameConditionList& conditions,
                                 std::vector<QuestChainElem>& elements) const;
    void CompleteFromExternalEvent(QuestBehaviour* rewardQuest, QuestId rewardQuestId);
    void ResetChain();
    float GetChainProgress() const;

    void LateUpdate() override;
    void OnDestroy() override;

  protected:
    void LogValidationError(const std::string& reason) const;

  private:
    bool CanStartNextQuest(const std::vector<QuestChainElem>& steps) const;
    bool AreResourcesComplete(const std::vector<QuestChainElem>& steps) const;
    bool CanStartResourceQuest(const QuestChainElem& step) const;
    void GetUnmetConditions(const QuestChainElem& step);
    void EndAsCancelled();
    void OnStepComplete();
    void OnStepCancel();
    void StopWatchingResources();
    void CheckFinalStepResources();
    bool IsFinalStep(const QuestChainElem* elem) const;

    std::vector<QuestChainElem> questChain;
    std::vector<QuestChainElem*> availableQuests;
    std::vector<BuildConditionType> unmetConditions;
    mutable std::set<std::string> loggedValidationErrors;
    QuestChainElem* curQuestElem = nullptr;
    eng::Signal<> progressChangeEvent;
    Callback questCompleteCallback;
    Callback questCancelCallback;
    QuestBehaviour* completionRewardQuest = nullptr;
    QuestId completionRewardQuestId = QuestId::SatisfyHunger;
    bool completeOnCurrentQuestCancel = false;
    int64_t resourceCheckFrame = -1;
    eng::Connection relay_;
    eng::Connection resourcesWatch_;
};

// A chain whose final step builds or upgrades a construction.
class ConstructionQuestChain : public QuestChainBehaviour {
  public:
    eng::Ref<ConstructionQuest> _finalQuest;

    QuestBehaviour* FinalQuest() const override;
    QuestId FinalQuestId() const override;
    bool TryGetConditions(GameConditionList& conditions) const override;
    bool TryGetValidationConditions(GameConditionList& conditions) const override;
    void OnEvent(QuestEventType type, const QuestEventArgs* args) override;
    int ImportantRank() const override { return IsNestBuild() ? 1 : 2; }
    // The player level the available construction asks for; the largest int without one.
    int RequiredPlayerLevel() const;
    bool IsNestBuild() const;
};
