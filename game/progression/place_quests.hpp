#pragma once

#include "game/progression/quest_behaviour.hpp"

// The event-driven kinds: each completes at once on its event once its own rule holds; none has
// clean-up of its own.
class EventQuest : public QuestBehaviour {
  protected:
    void StartKind() override { id = StartId(); }
    void CancelProcessing() override {}
    void EventProcessing(QuestEventType type, const QuestEventArgs* args) override {
        if (type == Trigger() && Holds(args)) CompleteNow();
    }
    virtual QuestId StartId() const = 0;
    virtual QuestEventType Trigger() const = 0;
    virtual bool Holds(const QuestEventArgs*) const { return true; }
};

// Explore an area of the forest; startable while the forest is not fully explored.
class ExploringForestQuest : public EventQuest {
  public:
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    QuestId StartId() const override { return QuestId::ExploringForest; }
    QuestEventType Trigger() const override { return QuestEventType::ExploreArea; }
    bool Holds(const QuestEventArgs* args) const override;
};

// Explore an area outside the forest; startable while the cottage is not fully explored.
class ExploringHouseQuest : public EventQuest {
  public:
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    QuestId StartId() const override { return QuestId::ExploringHouse; }
    QuestEventType Trigger() const override { return QuestEventType::ExploreArea; }
    bool Holds(const QuestEventArgs* args) const override;
};

// The three forest-hole visits: startable while their room is not visited; each location change
// looks again and completes once the start condition no longer holds.
class ForestHoleVisitQuest : public EventQuest {
  protected:
    QuestEventType Trigger() const override { return QuestEventType::ChangeLocation; }
    bool Holds(const QuestEventArgs*) const override { return !StillUnvisited(); }
    virtual bool StillUnvisited() const = 0;

  public:
    bool CanStart(std::optional<int> = std::nullopt) override { return StillUnvisited(); }
};

// Enter a hole: neither a forest-hole room nor a cottage-hole room visited yet.
class ForestHoleEnterQuest : public ForestHoleVisitQuest {
  protected:
    QuestId StartId() const override { return QuestId::ForestHoleEnter; }
    bool StillUnvisited() const override;
};

class ForestHoleNestQuest : public ForestHoleVisitQuest {
  protected:
    QuestId StartId() const override { return QuestId::ForestHoleNest; }
    bool StillUnvisited() const override;
};

class ForestHoleStorageQuest : public ForestHoleVisitQuest {
  protected:
    QuestId StartId() const override { return QuestId::ForestHoleStorage; }
    bool StillUnvisited() const override;
};

// Go to the cottage: startable in the forest at level `lvlToStart` once the scene quest counter
// reached its maximum; completes on the location change that leaves the forest.
class HouseEnterQuest : public EventQuest {
  public:
    int lvlToStart = 5;
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    QuestId StartId() const override { return QuestId::HouseEnter; }
    QuestEventType Trigger() const override { return QuestEventType::ChangeLocation; }
    bool Holds(const QuestEventArgs*) const override;
};

// Go back to the forest: the mirror of HouseEnterQuest, with a need of exactly 1.
class VisitTheForest : public EventQuest {
  public:
    int lvlToStart = 13;
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    void StartKind() override;
    QuestId StartId() const override { return QuestId::VisitTheForest; }
    QuestEventType Trigger() const override { return QuestEventType::ChangeLocation; }
    bool Holds(const QuestEventArgs*) const override;
};

// Pick a golden cheese: startable from level `lvlToStart` while at most `startThresholdPercent`
// percent of the required cheeses are collected.
class GoldCheeseQuest : public EventQuest {
  public:
    float startThresholdPercent = 50;
    int lvlToStart = 15;
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    QuestId StartId() const override { return QuestId::GoldCheese; }
    QuestEventType Trigger() const override { return QuestEventType::GoldCheese; }
};

// Ruin things in the cottage: one unit per Ruining event; startable out of the forest.
class RuiningQuest : public QuestBehaviour {
  public:
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    void StartKind() override { id = QuestId::Ruining; }
    void CancelProcessing() override {}
    void EventProcessing(QuestEventType type, const QuestEventArgs* args) override;
};
