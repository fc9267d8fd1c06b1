#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/signal.hpp"
#include "game/foundation/game_events.hpp"
#include "game/kinds/world_kinds.hpp"

// The group a quest belongs to; one value per quest.
enum class QuestCategory : int32_t {
    None = 0,
    Important = 1,
    Building = 2,
    Family = 4,
    Hunting = 8,
    Exploring = 16,
    Collecting = 32,
    Child = 64,
    SpecialItems = 128,
};

// Identifiers of the quests, for texts, panels and special rules.
enum class QuestId : int32_t {
    SatisfyHunger = 0,
    SatisfyThirst = 1,
    Cure = 2,
    LegacyRemoved = 3,
    GetSleep = 4,
    CollectFood = 5,
    CollectBranch = 6,
    CollectHay = 7,
    CollectPaper = 8,
    CollectThread = 9,
    StealMousetrap = 10,
    StealCoin = 11,
    StealDuckToy = 12,
    StealSpounge = 13,
    StealHandkerchief = 14,
    CollectCorn = 15,
    CollectMushroom = 16,
    CollectBerries = 17,
    CollectBread = 18,
    CollectCheese = 19,
    CollectCatFood = 20,
    RepairForestNest = 21,
    RepairHouseNest = 22,
    BuildForestNest = 23,
    BuildHouseNest = 24,
    BuildWaterStorage = 25,
    BuildQuillmere = 26,
    BuildTree = 27,
    BuildHeart = 28,
    BuildDuckOnWashcloth = 29,
    BuildMoneybag = 30,
    BuildMousetrap = 31,
    UpgradeForestNest = 32,
    UpgradeHouseNest = 33,
    UpgradeForestStorage = 34,
    DigTunnel = 35,
    GnawTheWall = 36,
    GetSpouse = 37,
    MakeChild = 38,
    FamilyMigration = 39,
    LegacyRemovedWalkWithWife = 40,
    LegacyRemovedWalkWithChild = 41,
    LegacyRemovedCareOfTheSpouse = 42,
    FeedChild = 43,
    TeachChild = 44,
    Ruining = 45,
    Hunting = 46,
    HuntingInsects_Legacy = 47,
    AngryPredator = 48,
    ForestHoleEnter = 49,
    ForestHoleNest = 50,
    ForestHoleStorage = 51,
    HouseEnter = 52,
    ExploringForest = 53,
    ExploringHouse = 54,
    GoldCheese = 55,
    FrostCheese = 56,
    VisitTheForest = 57,
    FeedFamily = 58,
};

inline constexpr int32_t kQuestIdCount = 59;

// The operations through which the spawner and the chains drive a quest. A started quest ends by
// calling exactly one of the two callbacks it was given.
class IQuest {
  public:
    using Callback = std::function<void()>;

    virtual ~IQuest() = default;
    virtual bool IsEnabled() const = 0;
    virtual bool HasDebugExclusivePriority() const = 0;
    virtual bool IsForestQuest() const = 0;
    virtual bool IsHouseQuest() const = 0;
    virtual bool KeepOnLocationChange() const = 0;
    virtual QuestId Id() const = 0;
    virtual QuestCategory Category() const = 0;
    virtual float CurProgress() const = 0;
    virtual float NeedProgress() const = 0;
    virtual eng::Signal<>& ProgressChangeEvent() = 0;
    virtual float ExpForQuest() const = 0;
    virtual int FoodForQuest() const = 0;
    virtual bool CanStart(std::optional<int> requiredProgress = std::nullopt) = 0;
    virtual void StartQuest(Callback questCompleteCallback, Callback questCancelCallback,
                            std::optional<int> needProgressOverride = std::nullopt) = 0;
    virtual void OnEvent(QuestEventType type, const QuestEventArgs* args) = 0;
    virtual void Cancel() = 0;

    // Whether this is a chain of quests rather than a single one.
    virtual bool IsChain() const { return false; }
    // The authored configuration holds; a quest whose configuration does not is never chosen.
    virtual bool IsConfigurationValid() const { return true; }
    virtual std::string QuestObjectName() const = 0;
};

namespace eng {
class Random;
}
// The quests' own seeded generator: their rolls never shift the rest of the world's random draws,
// and a run replays the same choices.
eng::Random& QuestRandom();

// The member name ("CollectBranch"), or the number outside the list.
std::string QuestIdName(QuestId id);
std::string ConditionTypeName(BuildConditionType type);
