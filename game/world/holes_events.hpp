#pragma once

#include <cstdint>

#include "game/foundation/game_events.hpp"
#include "game/kinds/domain_kinds.hpp"

// Why storage resources or food points were gained.
enum class ResourceAddedReason : int32_t {
    StorageDeposit = 0,
    LegacyRemovedFamilyReward = 1,
    ChildRelease = 2,
    RewardedAd = 3,
    Cheat = 5,
    HouseVisitReward = 6,
    DirectAdd = 7,
    QuestReward = 8,
    BuildingReward = 9,
    SkinBonus = 10,
};

// What storage resources or food points were spent on.
enum class ResourceSpentReason : int32_t {
    BuildUpgrade = 0,
    Repair = 1,
    SkinPurchase = 2,
    ChildCreation = 3,
};

// A record grew by `resourceAmount` units, or `extraFoodAmount` extra food points were added
// (then `resourceType` is None).
struct ResourceAddedArgs {
    ItemType resourceType{};
    int resourceAmount = 0;
    int extraFoodAmount = 0;
    ResourceAddedReason reason{};
};

// A record shrank by `resourceAmount` units, or `extraFoodAmount` extra food points were spent.
struct ResourceSpentArgs {
    ItemType resourceType{};
    int resourceAmount = 0;
    int extraFoodAmount = 0;
    ResourceSpentReason reason{};
};

// Quest argument of AddItem: the kind and the number of units a storage record gained.
class CollectQEA : public QuestEventArgs {
  public:
    CollectQEA(ItemType itemType, int amount) : type(itemType), value(amount) {}
    ItemType type;
    int value;
};
