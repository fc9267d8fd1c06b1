#pragma once

#include "game/progression/quest_behaviour.hpp"

// Eat until the satiety, measured in percent, reaches the need; startable while the satiety is
// at most `satietyPercToStart` percent. Measured at start and on every quest event; the
// completion check runs at start and on SatisfyHunger events.
class SatisfyHungerQuest : public QuestBehaviour {
  public:
    float satietyPercToStart = 20;

    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    void StartKind() override;
    void CancelProcessing() override {}
    void EventProcessing(QuestEventType type, const QuestEventArgs* args) override;
};

// Heal until the health, measured in percent, reaches the need; startable while the health is at
// most `hpPercentToStart` percent. Measured at start and on Cure events.
class CureQuest : public QuestBehaviour {
  public:
    float hpPercentToStart = 20;

    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    void StartKind() override;
    void CancelProcessing() override {}
    void EventProcessing(QuestEventType type, const QuestEventArgs* args) override;
};
