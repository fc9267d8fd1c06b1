/*
 * Reads requirement lists from JSON, compares them with the player's level and the holes' stock,
 * and pays for them. The checker answers for one condition at a time; the payment first adds up
 * the conditions of a kind and hands it the totals. Spending starts after the whole list has
 * passed, and the check reads the holes that SetHoles gave the checker, so these must be the ones
 * being charged.
 */
#include "game/world/game_condition.hpp"

#include <map>
#include <string>

#include "engine/core/log.hpp"
#include "game/player/player_manager.hpp"
#include "game/world/holes_manager.hpp"

void from_json(const eng::Json& j, GameCondition& c) {
    c.type = static_cast<BuildConditionType>(j.at("type").get<int32_t>());
    c.value = j.at("value").get<int>();
}

void from_json(const eng::Json& j, GameConditionList& l) {
    // A missing key gives an empty list, which CanPay accepts.
    l.conditions = j.value("conditions", eng::Json::array()).get<std::vector<GameCondition>>();
}

namespace {

bool IsItemCondition(BuildConditionType type) {
    return type != BuildConditionType::Food && type != BuildConditionType::Level;
}

}  // namespace

int GameConditionChecker::CurrentLevel() const {
    // A set source wins over the manager; with neither, the level is 0 and a demand for level 1
    // fails.
    if (levelSource_) return levelSource_();
    if (!ManagerSingleton<PlayerManager>::IsRegistered()) return 0;
    return Managers::player()->levelingData.curLevel;
}

int GameConditionChecker::GetCurValue(BuildConditionType type) const {
    if (type == BuildConditionType::Level) return CurrentLevel();
    // Without holes, food and items read as 0, so a positive demand on them is refused.
    if (!holes_) return 0;
    if (type == BuildConditionType::Food) return holes_->CurFood();
    return holes_->GetResourceCount(BuildConditionTypeExt::ToItemType(type));
}

bool GameConditionChecker::CheckCondition(const GameCondition& condition) const {
    return GetCurValue(condition.type) >= condition.value;
}

bool GameConditionPayment::CanPay(const GameConditionList& list,
                                  const GameConditionChecker& checker) {
    int food = 0;
    // A level is not used up, so the highest demand counts: Level 3 and Level 5 together need 5,
    // not 8.
    int level = 0;
    std::map<BuildConditionType, int> items;
    for (const GameCondition& c : list.conditions) {
        // Refused before summing, since -10 beside 30 of the same kind would lower the total to
        // 20.
        if (c.value < 0) {
            eng::Log::Error("Game conditions: a condition of kind " +
                            std::to_string(static_cast<int>(c.type)) + " asks for " +
                            std::to_string(c.value) + "; a negative amount is never met.");
            return false;
        }
        if (c.type == BuildConditionType::Food)
            food += c.value;
        else if (c.type == BuildConditionType::Level)
            level = std::max(level, c.value);
        else
            items[c.type] += c.value;
    }
    if (level > 0 && !checker.CheckCondition({BuildConditionType::Level, level})) return false;
    if (food > 0 && !checker.CheckCondition({BuildConditionType::Food, food})) return false;
    for (const auto& [type, amount] : items)
        if (amount > 0 && !checker.CheckCondition({type, amount})) return false;
    return true;
}

bool GameConditionPayment::TryPay(const GameConditionList& list, HolesManager& holes,
                                  ResourceSpentReason reason) {
    if (!CanPay(list, holes.gameConditionChecker)) return false;
    bool paid = true;
    // Each spend stands left of "&& paid", so later spends still run after one has failed.
    for (const GameCondition& c : list.conditions) {
        if (c.type == BuildConditionType::Food)
            paid = holes.SpendFood(c.value, reason) && paid;
        else if (IsItemCondition(c.type))
            paid =
                holes.SpendResource(BuildConditionTypeExt::ToItemType(c.type), c.value, reason) &&
                paid;
    }
    if (!paid)
        eng::Log::Error("Game conditions: a spend failed after the check; nothing is granted.");
    return paid;
}
