#pragma once

#include <vector>

#include "engine/scene/object.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/progression/quest_behaviour.hpp"
#include "game/world/game_condition.hpp"

class ConstructionSite;
namespace eng {
class Scene;
}

// Build or upgrade one of its target constructions: completes on the upgrade event of a site of
// the event's own type whose building then stands at the quest's level. Startable while such a
// site is available on the player's side (the cottage nest only once its hole was visited).
class ConstructionQuest : public QuestBehaviour {
  public:
    enum class ConstructionAction : int32_t { Build = 0, Upgrade = 1 };

    QuestId _questId = QuestId::BuildForestNest;
    int32_t _targetBuildingIds = 0;
    ConstructionAction _action = ConstructionAction::Build;
    int _upgradeLevel = 1;

    QuestId ConfiguredQuestId() const { return _questId; }
    int32_t TargetBuildingIds() const { return _targetBuildingIds; }
    ConstructionAction Action() const { return _action; }
    bool IsUpgrade() const { return _action == ConstructionAction::Upgrade; }
    int QuestLevel() const { return IsUpgrade() ? _upgradeLevel : 0; }

    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;
    bool TryGetAvailableConstruction(ConstructionSite*& site, GameConditionList& conditions);
    bool TryGetConfiguredConditions(GameConditionList& conditions);

  protected:
    void StartKind() override { id = _questId; }
    void CancelProcessing() override {}
    void EventProcessing(QuestEventType type, const QuestEventArgs* args) override;
    std::string ConfigurationProblem() const override;

  private:
    const std::vector<eng::Ref<ConstructionSite>>& GetConstructionSites();
    std::vector<eng::Ref<ConstructionSite>> constructionSites;
    const eng::Scene* cachedScene = nullptr;
};

// Repair of one bedroom nest, measured by its durability up to 100; startable while the nest is
// built, below `durableToStart` and the player on its side.
class RepairNestQuest : public QuestBehaviour {
  public:
    float durableToStart = 50;

    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    RepairNestQuest(ConstructionType nest, QuestId questId, bool forestSide)
        : nest_(nest), questId_(questId), forestSide_(forestSide) {}
    void StartKind() override;
    void CancelProcessing() override {}
    void EventProcessing(QuestEventType type, const QuestEventArgs* args) override;

  private:
    float CurDurable() const;
    bool IsBuilded() const;
    ConstructionType nest_;
    QuestId questId_;
    bool forestSide_;
};

class RepairForestNestQuest : public RepairNestQuest {
  public:
    RepairForestNestQuest()
        : RepairNestQuest(ConstructionType::Forest_Bedroom_Nest, QuestId::RepairForestNest, true) {}
};

class RepairHouseNestQuest : public RepairNestQuest {
  public:
    RepairHouseNestQuest()
        : RepairNestQuest(ConstructionType::House_Bedroom_Nest, QuestId::RepairHouseNest, false) {}
};
