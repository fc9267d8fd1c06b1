#pragma once

#include "engine/core/signal.hpp"
#include "game/foundation/ai_type.hpp"
#include "game/progression/place_quests.hpp"

// Face a predator until it retreats: startable from level `lvlToStart`; completes on the retreat
// of a creature whose kind lies in `aiMask`.
class AngryPredatorQuest : public EventQuest {
  public:
    int lvlToStart = 5;
    AIType aiMask = static_cast<AIType>(113);
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    QuestId StartId() const override { return QuestId::AngryPredator; }
    QuestEventType Trigger() const override { return QuestEventType::EnemyRetreat; }
    bool Holds(const QuestEventArgs* args) const override;
};

// Hunt one kind of creature: one unit per death of exactly `_huntAIType`, whoever of the family
// killed it. Startable from level `lvlToStart` while the scene's creature spawner allocates that
// kind; when a newly started scene no longer does, the quest cancels itself on its own account.
class HuntArchetypeQuest : public QuestBehaviour {
  public:
    static constexpr const char* kHuntTypeError =
        ": HuntAIType должен содержать ровно один конкретный архетип.";

    AIType _huntAIType = AIType::Spider;
    int lvlToStart = 5;

    AIType HuntAIType() const { return _huntAIType; }
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;
    void OnDestroy() override { CleanUp(); }

  protected:
    void StartKind() override;
    void CancelProcessing() override { CleanUp(); }
    void CompleteProcessing() override { CleanUp(); }
    void EventProcessing(QuestEventType, const QuestEventArgs*) override {}
    std::string ConfigurationProblem() const override;

  private:
    void BindSceneStarter();
    void OnStartupCompleted();
    void CleanUp();
    eng::ConnectionList lasting_;
    bool startupBound_ = false;
};
