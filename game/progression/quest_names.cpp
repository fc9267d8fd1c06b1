/*
 * Turns quest ids and condition types into text by using the enum value as a table index, and
 * provides the random generator that quest code shares.
 */
#include <array>

#include "engine/core/math.hpp"
#include "game/progression/quest_types.hpp"

namespace {
// Position is the id's value, so entries for removed quests must keep their places. Too many names
// fail to compile, but too few leave null pointers at the end, which `QuestIdName` would turn into
// a string.
constexpr std::array<const char*, kQuestIdCount> kQuestIdNames = {
    "SatisfyHunger",
    "SatisfyThirst",
    "Cure",
    "LegacyRemoved",
    "GetSleep",
    "CollectFood",
    "CollectBranch",
    "CollectHay",
    "CollectPaper",
    "CollectThread",
    "StealMousetrap",
    "StealCoin",
    "StealDuckToy",
    "StealSpounge",
    "StealHandkerchief",
    "CollectCorn",
    "CollectMushroom",
    "CollectBerries",
    "CollectBread",
    "CollectCheese",
    "CollectCatFood",
    "RepairForestNest",
    "RepairHouseNest",
    "BuildForestNest",
    "BuildHouseNest",
    "BuildWaterStorage",
    "BuildQuillmere",
    "BuildTree",
    "BuildHeart",
    "BuildDuckOnWashcloth",
    "BuildMoneybag",
    "BuildMousetrap",
    "UpgradeForestNest",
    "UpgradeHouseNest",
    "UpgradeForestStorage",
    "DigTunnel",
    "GnawTheWall",
    "GetSpouse",
    "MakeChild",
    "FamilyMigration",
    "LegacyRemovedWalkWithWife",
    "LegacyRemovedWalkWithChild",
    "LegacyRemovedCareOfTheSpouse",
    "FeedChild",
    "TeachChild",
    "Ruining",
    "Hunting",
    "HuntingInsects_Legacy",
    "AngryPredator",
    "ForestHoleEnter",
    "ForestHoleNest",
    "ForestHoleStorage",
    "HouseEnter",
    "ExploringForest",
    "ExploringHouse",
    "GoldCheese",
    "FrostCheese",
    "VisitTheForest",
    "FeedFamily",
};
constexpr std::array<const char*, 13> kConditionNames = {
    "Food",           "Level",          "Branch",       "Coin",    "Hay",
    "Paper",          "Thread",         "Handkerchief", "Spounge", "MousetrapPart1",
    "MousetrapPart2", "MousetrapPart3", "DuckToy",
};
}  // namespace

// A value outside the table comes back as its number; a negative one becomes a huge index and
// takes the same path.
std::string QuestIdName(QuestId id) {
    const auto i = static_cast<size_t>(id);
    return i < kQuestIdNames.size() ? kQuestIdNames[i] : std::to_string(static_cast<int>(id));
}

std::string ConditionTypeName(BuildConditionType type) {
    const auto i = static_cast<size_t>(type);
    return i < kConditionNames.size() ? kConditionNames[i] : std::to_string(static_cast<int>(type));
}

// Created on first use from a fixed seed. Callers share one sequence, so an added draw shifts the
// results of later ones.
eng::Random& QuestRandom() {
    static eng::Random random(0x51E57A11u);
    return random;
}
