#pragma once

#include "game/family/family_manager.hpp"
#include "game/foundation/ai_type.hpp"
#include "game/kinds/domain_kinds.hpp"

// The growth rules of a growing child: what a food, a drink or a kill is worth, whether it met the
// child's need, and the growth step that moves a child from growing to adult at 100 points. The
// family manager's satisfaction step rewards a met need; the manager's events report the growth.
class ChildProgressionProcessor {
  public:
    using ChildLevelingData = FamilyManager::ChildLevelingData;
    struct ProgressionResult {
        bool IsApplied = false;
        bool ShouldChangeNeed = false;
    };

    static bool TryGetFoodType(ChildNeed need, ItemType& out);
    static bool TryGetHuntTargetType(ChildNeed need, AIType& out);
    static bool IsFoodNeedSatisfied(ChildNeed need, ItemType food);
    static bool IsKillNeed(ChildNeed need);
    static bool IsKillNeedSatisfied(ChildNeed need, AIType creature);
    static float GetExpAmount(bool needMet);

    // A food of `food` kind, a drink, or a kill of a creature of `creature` kind.
    static ProgressionResult ApplyFood(ChildLevelingData* child, ItemType food);
    static ProgressionResult ApplyDrink(ChildLevelingData* child);
    static ProgressionResult ApplyKill(ChildLevelingData* child, AIType creature);

    static void ApplyExpGain(ChildLevelingData* child, float amount, float notifyThreshold,
                             bool needMet);

    static constexpr const char* kNullRecordError = "ChildLevelingData is null";
};
