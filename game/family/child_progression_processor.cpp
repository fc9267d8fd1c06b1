/*
 * Turns a child's food, drink or kill into growth. Each Apply method checks that the child is
 * growing and whether the action matches its need, then goes through one shared helper that asks
 * the family manager to accept the need and adds the points. ApplyExpGain is the common last step,
 * also used for passive growth, and it is where a child becomes an adult. The class keeps no
 * state: the child's record and the family manager hold it all.
 */
#include "game/family/child_progression_processor.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"

namespace {

using Source = FamilyManager::ChildNeedSatisfactionSource;

// The array size is written out, so a new row needs a larger number. A number larger than the rows
// would leave zero-valued pairs at the end.
constexpr std::array<std::pair<ChildNeed, ItemType>, 6> kFoodNeeds = {{
    {ChildNeed::ACORN, ItemType::Corn},
    {ChildNeed::BERRY, ItemType::Berry},
    {ChildNeed::MUSHROOM, ItemType::MushroomGood},
    {ChildNeed::CHEESE, ItemType::Cheese},
    {ChildNeed::BREAD, ItemType::Bread},
    {ChildNeed::FEED, ItemType::CatFood},
}};

constexpr std::array<std::pair<ChildNeed, AIType>, 10> kKillNeeds = {{
    {ChildNeed::KILL_SPIDER, AIType::Spider},
    {ChildNeed::KILL_SQUIRREL, AIType::Squirrel},
    {ChildNeed::KILL_MOUSE, AIType::Mouse},
    {ChildNeed::KILL_BADGER, AIType::Badger},
    {ChildNeed::KILL_SNAKE, AIType::Snake},
    {ChildNeed::KILL_CAT, AIType::Cat},
    {ChildNeed::KILL_WEASEL, AIType::Weasel},
    {ChildNeed::KILL_COCKROACH, AIType::Cockroach},
    {ChildNeed::KILL_MANTIS, AIType::Mantis},
    {ChildNeed::KILL_HORNET, AIType::Hornet},
}};

// Writes `out` on both paths, which is why the callers can pass a variable they have not
// initialised.
template <class Map, class V>
bool Find(const Map& map, ChildNeed need, V& out, V none) {
    for (const auto& [n, v] : map)
        if (n == need) return out = v, true;
    out = none;
    return false;
}

// Null counts as not growing, so the Apply methods need no null check of their own.
bool IsGrowing(const FamilyManager::ChildLevelingData* child) {
    return child && child->curStage == 1;
}

// Growth for one action, with the need met when `met` holds and the manager agrees.
ChildProgressionProcessor::ProgressionResult Apply(FamilyManager::ChildLevelingData* child,
                                                   bool met, Source source) {
    FamilyManager* family = FamilyManager::Loaded();
    if (!family) return {};
    // The manager is asked only when the action matches. This comes before the growth, because a
    // child that turns adult loses its need and can no longer satisfy it. The need is passed by
    // value and so survives the manager clearing it in the record.
    met = met && family->TrySatisfyChildNeed(child, child->curNeed, source);
    // A threshold of 0 switches off the manager's filter for small gains.
    ChildProgressionProcessor::ApplyExpGain(child, ChildProgressionProcessor::GetExpAmount(met), 0,
                                            met);
    return {true, met};
}

}  // namespace

bool ChildProgressionProcessor::TryGetFoodType(ChildNeed need, ItemType& out) {
    return Find(kFoodNeeds, need, out, ItemType::None);
}

bool ChildProgressionProcessor::TryGetHuntTargetType(ChildNeed need, AIType& out) {
    return Find(kKillNeeds, need, out, AIType::None);
}

bool ChildProgressionProcessor::IsFoodNeedSatisfied(ChildNeed need, ItemType food) {
    ItemType wanted;
    // The lookup has to succeed first, so a need that no food meets, such as `WATER`, is false for
    // every food.
    return TryGetFoodType(need, wanted) && wanted == food;
}

bool ChildProgressionProcessor::IsKillNeed(ChildNeed need) {
    AIType kind;
    return TryGetHuntTargetType(need, kind);
}

bool ChildProgressionProcessor::IsKillNeedSatisfied(ChildNeed need, AIType creature) {
    AIType kind;
    return TryGetHuntTargetType(need, kind) && kind == creature;
}

float ChildProgressionProcessor::GetExpAmount(bool needMet) {
    FamilyManager* family = FamilyManager::Loaded();
    if (!family) return 0;
    // With 5 points per action and a multiplier of 3, a plain action gives 5 and one that meets
    // the need gives 15.
    return family->ChildExpPercPerAction() * (needMet ? family->SatisfiedNeedMultiplier() : 1.0f);
}

ChildProgressionProcessor::ProgressionResult ChildProgressionProcessor::ApplyFood(
    ChildLevelingData* child, ItemType food) {
    if (!IsGrowing(child) || food == ItemType::None) return {};
    return Apply(child, IsFoodNeedSatisfied(child->curNeed, food), Source::Food);
}

ChildProgressionProcessor::ProgressionResult ChildProgressionProcessor::ApplyDrink(
    ChildLevelingData* child) {
    if (!IsGrowing(child)) return {};
    // Drinks have no kinds, so one comparison replaces the table lookup.
    return Apply(child, child->curNeed == ChildNeed::WATER, Source::Drink);
}

ChildProgressionProcessor::ProgressionResult ChildProgressionProcessor::ApplyKill(
    ChildLevelingData* child, AIType creature) {
    if (!IsGrowing(child) || creature == AIType::None) return {};
    return Apply(child, IsKillNeedSatisfied(child->curNeed, creature), Source::Kill);
}

void ChildProgressionProcessor::ApplyExpGain(ChildLevelingData* child, float amount,
                                             float notifyThreshold, bool needMet) {
    if (!child) {
        eng::Log::Error(kNullRecordError);
        return;
    }
    FamilyManager* family = FamilyManager::Loaded();
    if (!IsGrowing(child) || !family) return;
    const float old = child->xpPerc;
    // The sign of the amount is dropped, so this step does not shrink growth. With a maximum of
    // 100, 97 plus 5 is stored as 100.
    const float value = std::clamp(old + std::fabs(amount), 0.0f, FamilyManager::MaxChildXpPerc);
    child->xpPerc = value;
    // Stage 2 must exist before a child can enter it: three stages give 2 > 1, while two give 1 >
    // 1 and the child stays at stage 1.
    const bool becomesAdult =
        value >= FamilyManager::MaxChildXpPerc && family->ChildStagesCount() - 1 > 1;
    // Done before the gain is reported, so listeners of that event already see the adult stage.
    if (becomesAdult) {
        child->curStage = 2;
        child->curNeed = ChildNeed::None;
        family->RaiseChildStageChanged();
    }
    // Reports the growth really stored, 3 in the case of 97 plus 5. A child already at the maximum
    // raises no event.
    if (!eng::mathf::Approximately(child->xpPerc, old))
        family->RaiseChildExpGained(child, child->xpPerc - old, needMet, notifyThreshold);
}
