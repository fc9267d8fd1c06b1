#pragma once

#include "engine/core/signal.hpp"
#include "game/progression/place_quests.hpp"
#include "game/progression/quest_chain.hpp"

class FamilyManager;

// Take a spouse: startable from the family's spouse level while there is none.
class GetSpouseQuest : public EventQuest {
  public:
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    QuestId StartId() const override { return QuestId::GetSpouse; }
    QuestEventType Trigger() const override { return QuestEventType::GetSpouse; }
};

// Make a child: startable with a spouse, at most one child, every child grown up and the level
// row of the make-child requirements met (requirements without a level row ask for no level).
// The final step of the make-child chain, which gathers the food.
class MakeChildQuest : public EventQuest {
  public:
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    QuestId StartId() const override { return QuestId::MakeChild; }
    QuestEventType Trigger() const override { return QuestEventType::MakeChild; }
};

// Raise the growing child: one unit per need of that child satisfied, a fresh need asked for
// after each one still short of the need; completes at once when the child grows up.
class TeachChildQuest : public QuestBehaviour {
  public:
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    void StartKind() override;
    void CancelProcessing() override { family_.Clear(); }
    void CompleteProcessing() override { family_.Clear(); }
    void EventProcessing(QuestEventType, const QuestEventArgs*) override {}

  private:
    void RefreshCurrentChildNeed();
    eng::ConnectionList family_;
};

// Feed the family until the family satiety, in percent rounded half to even, reaches the need;
// startable with a spouse or a child while it is at most `startSatietyPerc` percent.
class FeedFamilyQuest : public QuestBehaviour {
  public:
    float startSatietyPerc = 40;
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    void StartKind() override;
    void CancelProcessing() override { satiety_.Disconnect(); }
    void CompleteProcessing() override { satiety_.Disconnect(); }
    void EventProcessing(QuestEventType, const QuestEventArgs*) override {}

  private:
    void Measure();
    eng::Connection satiety_;
};

// Kinds kept for their saved ids and texts; never startable.
class FeedChildQuest : public QuestBehaviour {
  public:
    bool CanStart(std::optional<int> = std::nullopt) override { return false; }

  protected:
    void StartKind() override { id = QuestId::FeedChild; }
    void CancelProcessing() override {}
    void EventProcessing(QuestEventType, const QuestEventArgs*) override {}
};

class FamilyMigrationQuest : public QuestBehaviour {
  public:
    bool CanStart(std::optional<int> = std::nullopt) override { return false; }

  protected:
    void StartKind() override { id = QuestId::FamilyMigration; }
    void CancelProcessing() override {}
    void EventProcessing(QuestEventType, const QuestEventArgs*) override {}
};

// A chain whose final step makes a child; its steps gather the make-child requirements. Ranks
// before every other chain among the important quests.
class MakeChildQuestChain : public QuestChainBehaviour {
  public:
    eng::Ref<MakeChildQuest> _finalQuest;

    QuestBehaviour* FinalQuest() const override { return _finalQuest.Get(); }
    QuestId FinalQuestId() const override { return QuestId::MakeChild; }
    bool TryGetConditions(GameConditionList& conditions) const override;
    bool TryGetValidationConditions(GameConditionList& conditions) const override;
    int ImportantRank() const override { return 0; }
};
