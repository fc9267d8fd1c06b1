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

// Drink until the hydration, measured in percent, reaches the need; startable while the player
// is thirsty. Measured at start and on every change of the hydration parts; quest events are not
// used.
class SatisfyThirstQuest : public QuestBehaviour {
  public:
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    void StartKind() override;
    void CancelProcessing() override { hydration_.Disconnect(); }
    void CompleteProcessing() override { hydration_.Disconnect(); }
    void EventProcessing(QuestEventType, const QuestEventArgs*) override {}

  private:
    void Measure();
    eng::Connection hydration_;
};

// Sleep by choice: startable while the cheerfulness (0..1) is at most `cheerfulPercentToStart`.
// A sleep the player chose completes it; a sleep forced by exhaustion cancels it on its own
// account.
class GetSleepQuest : public QuestBehaviour {
  public:
    float cheerfulPercentToStart = 0.15f;

    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    void StartKind() override;
    void CancelProcessing() override { slept_.Disconnect(); }
    void CompleteProcessing() override { slept_.Disconnect(); }
    void EventProcessing(QuestEventType, const QuestEventArgs*) override {}

  private:
    eng::Connection slept_;
};
