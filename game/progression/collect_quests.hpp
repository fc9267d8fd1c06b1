#pragma once

#include <vector>

#include "engine/core/signal.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/progression/quest_behaviour.hpp"
#include "game/world/holes_events.hpp"

// A storage record as a quest reads it; `found` is false for a kind without a record.
struct StorageResView {
    int curCount = 0;
    int maxCount = 0;
    bool found = false;
    int FreeCapacity() const { return found ? maxCount - curCount : 0; }
};

// The item whose icon a quest's progress panel shows.
class IQuestDisplayItemSource {
  public:
    virtual ~IQuestDisplayItemSource() = default;
    virtual ItemType DisplayItemType() = 0;
};

// Food brought to the storage heaps: counts the food items that the AddItem events report.
// Startable while the food points lie below the need and the need below the food capacity.
class CollectFoodQuest : public QuestBehaviour {
  public:
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;

  protected:
    void StartKind() override;
    void CancelProcessing() override {}
    void EventProcessing(QuestEventType type, const QuestEventArgs* args) override;
};

// Base of the kinds that count storage deposits of their resources through the holes' resource
// notification; only deposits count, never rewards, cheats or advertisements.
class StorageDepositQuest : public QuestBehaviour, public IQuestDisplayItemSource {
  public:
    QuestId questId = QuestId::CollectBranch;

  protected:
    void StartKind() override;
    void CancelProcessing() override { StopListening(); }
    void CompleteProcessing() override { StopListening(); }
    void EventProcessing(QuestEventType, const QuestEventArgs*) override {}
    void OnDisable() override;
    virtual void OnResourceAdded(const ResourceAddedArgs& args) = 0;
    void StopListening() { resourceAdded_.Disconnect(); }
    static StorageResView Storage(ItemType type);

  private:
    eng::Connection resourceAdded_;
};

// Gathers the amount deposited of the resource that the spawner's table maps to this quest.
class CollectResourceAmountQuest : public StorageDepositQuest {
  public:
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;
    int RollNeedProgress(std::optional<int> maxNeedProgress = std::nullopt) override;
    ItemType DisplayItemType() override { return ResourceType(); }
    ItemType ResourceType() const;
    int FreeCapacity() const { return Storage(ResourceType()).FreeCapacity(); }

  protected:
    void OnResourceAdded(const ResourceAddedArgs& args) override;
};

// Counts deposits of its item type, one each whatever the amount; startable while its store is
// below `maxPartToStart` of its capacity.
class CollectResourcePickupQuest : public StorageDepositQuest {
  public:
    ItemType resourceType = ItemType::None;
    float maxPartToStart = 0.9f;

    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;
    int RollNeedProgress(std::optional<int> maxNeedProgress = std::nullopt) override;
    ItemType DisplayItemType() override { return resourceType; }

  protected:
    void OnResourceAdded(const ResourceAddedArgs& args) override;
};

// Gathers the cottage's special items mapped to it while they are active; a chain may narrow it
// to the conditions still unmet.
class CollectSpecialResourceQuest : public StorageDepositQuest {
  public:
    bool CanStart(std::optional<int> requiredProgress = std::nullopt) override;
    int RollNeedProgress(std::optional<int> maxNeedProgress = std::nullopt) override;
    ItemType DisplayItemType() override;
    bool CanStartForConditions(const std::vector<BuildConditionType>& unmetConditions) const;
    void SetRequiredConditions(const std::vector<BuildConditionType>& unmetConditions);

  protected:
    void StartKind() override;
    void CancelProcessing() override;
    void CompleteProcessing() override;
    void OnDisable() override;
    void OnResourceAdded(const ResourceAddedArgs& args) override;

  private:
    void RefreshTypes();
    int FreeCapacity() const;
    void ClearRequiredConditions();
    std::vector<BuildConditionType> conditionTypes;
    std::vector<ItemType> itemTypes;
    std::vector<BuildConditionType> requiredConditions;
    bool hasRequiredConditions = false;
};
