#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.hpp"
#include "game/foundation/info_unit_chain.hpp"
#include "game/foundation/utils/float_range.hpp"
#include "game/progression/quest_types.hpp"

// A single quest: one run from `StartQuest` to exactly one of its callbacks, a need rolled over
// the whole authored range at each start, progress read capped at the need and a completion that
// happens once per run (events after it are ignored). Raises `ProgressChangeEvent` on every
// progress update. A need range that is not made of whole numbers with 1 <= min <= max is logged
// once when the content is checked, and the quest is then never chosen.
class QuestBehaviour : public eng::Component, public IQuest {
  public:
    // Authored.
    bool isForestQuest = true;
    bool isHouseQuest = true;
    bool keepOnLocationChange = false;
    QuestCategory category = QuestCategory::None;
    bool _debugExclusivePriority = false;
    std::string questName;
    std::vector<InfoUnitChain> helpIUCList;
    bool _hasHelpButton = true;
    FloatRange _needProgressRange{1, 1};
    float _expForQuest = 100;
    int _foodForQuest = 0;
    QuestId id = QuestId::SatisfyHunger;

    // IQuest.
    bool IsEnabled() const override;
    bool HasDebugExclusivePriority() const override { return _debugExclusivePriority; }
    bool IsForestQuest() const override { return isForestQuest; }
    bool IsHouseQuest() const override { return isHouseQuest; }
    bool KeepOnLocationChange() const override { return keepOnLocationChange; }
    QuestId Id() const override { return id; }
    QuestCategory Category() const override { return category; }
    float CurProgress() const override;
    float NeedProgress() const override;
    eng::Signal<>& ProgressChangeEvent() override { return _progressChangeEvent; }
    float ExpForQuest() const override { return _expForQuest; }
    int FoodForQuest() const override { return _foodForQuest; }
    void StartQuest(Callback questCompleteCallback, Callback questCancelCallback,
                    std::optional<int> needProgressOverride = std::nullopt) override;
    void OnEvent(QuestEventType type, const QuestEventArgs* args) override;
    void Cancel() override;
    bool IsConfigurationValid() const override { return configurationValid_; }
    std::string QuestObjectName() const override { return GetName(); }

    bool HasHelpButton() const { return _hasHelpButton; }
    const std::vector<InfoUnitChain>& HelpIUCList() const { return helpIUCList; }
    const FloatRange& NeedProgressRange() const { return _needProgressRange; }
    bool IsActive() const { return isActive; }
    bool IsCompleted() const { return isCompleted; }
    bool HoldsCallbacks() const { return static_cast<bool>(QuestCompleteCallback); }

    virtual int RollNeedProgress(std::optional<int> maxNeedProgress = std::nullopt);
    // Checks the authored values once; an error is logged the first time only.
    bool ValidateConfiguration();

  protected:
    void SetCurProgress(float value) { _curProgress = value; }
    void SetNeedProgress(float value) { activeNeedProgress = value; }
    void UpdateProgress();
    // Sets the progress to the need and updates: the completion of the event-driven kinds.
    void CompleteNow() {
        _curProgress = activeNeedProgress;
        UpdateProgress();
    }
    // The kind's own start, after the need is set and the progress cleared.
    virtual void StartKind() = 0;
    virtual void CancelProcessing() = 0;
    virtual void EventProcessing(QuestEventType type, const QuestEventArgs* args) = 0;
    virtual void CompleteProcessing() {}
    // The kind's own checks: the reason text, empty when the values hold.
    virtual std::string ConfigurationProblem() const;
    // Ends the run as cancelled on the quest's own account: the kind's clean-up, the cancel
    // callback, inactive.
    void CancelSelf() { Cancel(); }

    void OnDisable() override;

  private:
    float _curProgress = 0;
    float activeNeedProgress = 0;
    bool isActive = false;
    bool isCompleted = false;
    eng::Signal<> _progressChangeEvent;
    Callback QuestCompleteCallback;
    Callback QuestCancelCallback;
    std::optional<bool> checked_;
    bool configurationValid_ = true;
};
