#pragma once

#include <functional>
#include <vector>

#include "engine/scene/field_traits.hpp"
#include "game/kinds/world_kinds.hpp"

class HolesManager;
enum class ResourceSpentReason : int32_t;

// One requirement: a kind and the amount or level it asks for.
struct GameCondition {
    BuildConditionType type = BuildConditionType::Food;
    int value = 0;
};

// The requirement set of one upgrade level, one repair step or one entrance stage; all of its
// conditions must hold together.
struct GameConditionList {
    std::vector<GameCondition> conditions;
};

// Authored condition lists: {"conditions": [{"type": 0, "value": 30}, ...]}.
void from_json(const eng::Json& j, GameCondition& c);
void from_json(const eng::Json& j, GameConditionList& l);

// Answers whether a condition is met and what the current value of its kind is: the player's
// level for `Level`, the holes' food points (heaps and extra points) for `Food`, the storage
// count of the mapped kind otherwise. Reads only; spending is `GameConditionPayment`'s.
class GameConditionChecker {
  public:
    bool CheckCondition(const GameCondition& condition) const;
    int GetCurValue(BuildConditionType type) const;

    void SetHoles(HolesManager* holes) { holes_ = holes; }
    // Where the player's level comes from; the player manager's level record unless set.
    void SetLevelSource(std::function<int()> source) { levelSource_ = std::move(source); }

  private:
    int CurrentLevel() const;
    HolesManager* holes_ = nullptr;
    std::function<int()> levelSource_;
};

// Pays a condition list out of the holes. The whole list is checked before anything is spent:
// conditions of one kind count together (two Food 30 need 60 points), so a list is granted only
// when every spend will succeed; `Level` is checked and never spent.
class GameConditionPayment {
  public:
    // Every condition holds, with conditions of one kind summed; an empty list is met.
    static bool CanPay(const GameConditionList& list, const GameConditionChecker& checker);
    // Checks, then spends in list order; false (and nothing spent) when the list cannot be
    // paid, false also when a spend fails so that nothing is granted for it.
    static bool TryPay(const GameConditionList& list, HolesManager& holes,
                       ResourceSpentReason reason);
};
