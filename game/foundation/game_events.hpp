#pragma once

#include <cstdint>

// Kinds of quest progress notifications carried by the input hub.
enum class QuestEventType : int32_t {
    SatisfyHunger = 0,
    SatisfyThirst = 1,
    Cure = 2,
    LegacyRemoved = 3,
    GetSleep = 4,
    SpendItem = 5,
    AddItem = 6,
    UpgradeBuilding = 7,
    RepairBuilding = 8,
    ChangeLocation = 9,
    GoldCheese = 10,
    Ruining = 11,
    EnemyRetreat = 12,
    GetSpouse = 13,
    MakeChild = 14,
    FamilyMigration = 15,
    LegacyRemovedAddWifeLove = 16,
    LegacyRemovedAddChildLove = 17,
    LegacyRemovedGiveGift = 18,
    FeedChild = 19,
    TeachChild = 20,
    ExploreArea = 21,
    ReleaseChild = 22,
};

// Kinds of achievement progress notifications carried by the input hub.
enum class AchievementType : int32_t {
    GoldCorn = 0,
    ThankYou = 1,
    Marriage = 2,
    Genes = 3,
    ResponsibleParents = 4,
    UpgradeBuilding = 5,
    TheFirstBrick = 6,
    Jacuzzi = 7,
    Mole = 8,
    Appartment = 9,
    HardWorker = 10,
    MrDollar = 11,
    LittleMonster = 12,
    ChangeLocation = 13,
    Level = 14,
    Kill = 15,
    CollectItem = 16,
    Eating = 17,
};

// Base of quest event arguments; the kinds that carry data derive from it.
class QuestEventArgs {
  public:
    virtual ~QuestEventArgs() = default;
};

// Base of achievement event arguments; the kinds that carry data derive from it.
class AchievementEventArgs {
  public:
    virtual ~AchievementEventArgs() = default;
};

// Item-kind achievements (eating, collecting): the kind as its saved number and the amount.
class ItemAchievementEventArgs : public AchievementEventArgs {
  public:
    ItemAchievementEventArgs(int32_t itemType, int amountValue)
        : type(itemType), amount(amountValue) {}
    int32_t type;
    int amount;
};
