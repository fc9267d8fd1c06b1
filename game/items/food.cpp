/*
 * Computes a food's storage worth and runs the routine that eats it. Setup leaves the food
 * stopped, Eating clears isStopped, and StopEating sets it again. The running routine polls that
 * flag and the current holder through CanContinueEating, so a stop takes effect when the routine
 * next resumes. A completed meal ends in Item::Despawn, which hands the food back to its spawner.
 */
#include "game/items/food.hpp"

#include <algorithm>
#include <limits>

#include "engine/routine/routines.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/home_contracts.hpp"
#include "game/items/item_hold_registry.hpp"

int Food::StoragePoints() const {
    int points = m_storagePoints;
    // The home's buildings add whole points to cheese and corn; no home loaded adds nothing.
    IHomeBuildings* home = Contract<IHomeBuildings>::Get();
    if (home && (m_type == ItemType::Cheese || m_type == ItemType::Corn))
        points += home->StoragePointsBonus(m_type);
    return points;
}

void Food::PrepareSetup() {
    IsFromStorage = false;
    isStopped = true;
}

void Food::Setup(DespawnCallback callback, bool dropped) {
    // The flags are reset before Item::Setup raises SpawnStateChanged, so listeners see them
    // fresh. Since IsFromStorage is cleared here, MarkAsTakenFromStorage has to follow Setup.
    PrepareSetup();
    Item::Setup(std::move(callback), dropped);
}

bool Food::CanContinueEating(const IItemHolder* holder) const {
    if (isStopped || !IsUsable()) return false;
    IItemHolder* cur = ItemHoldRegistry::GetCurHolder(this);
    // A food nobody holds may go on being eaten; only a different holder blocks it.
    return !cur || cur == holder;
}

eng::Task<void> Food::Eating(float eatTime, Action endAction, Action middleAction) {
    if (!IsUsable()) co_return;
    // The routine may belong to the eater; a food destroyed meanwhile ends it.
    const eng::Ref<Food> self(this);
    IItemHolder* holder = ItemHoldRegistry::GetCurHolder(this);
    SetRendererEnabled(true);
    isStopped = false;
    float elapsed = 0;
    // Keeps the divisor above zero. With eatTime at zero or below the loop is skipped, so the
    // middle action never runs and the ending follows at once.
    const float timeBase = std::max(eatTime, std::numeric_limits<float>::denorm_min());
    const float shrinkStart = transform()->localScale().x;
    bool middleDone = false;
    while (elapsed < eatTime) {
        if (!CanContinueEating(holder)) co_return;
        elapsed += eng::Time::deltaTime();
        const float progress = std::clamp(elapsed / timeBase, 0.0f, 1.0f);
        // Shrinks from the scale at the start of the meal: 0.7 at a quarter of the time gives 0.7
        // * 0.75 = 0.525.
        if (ScaleOnEating()) SetUniformScale(shrinkStart * (1.0f - progress));
        if (progress >= 0.5f && !middleDone && middleAction) {
            middleDone = true;
            middleAction();
        }
        co_await eng::NextFrame{};
        // The food may be gone after the wait, so this check precedes any further use of its
        // members.
        if (!self) co_return;
    }
    if (!CanContinueEating(holder)) co_return;
    if (endAction) endAction();
    // The end action may destroy, despawn or hand over the food, so everything is checked again
    // before it is touched.
    if (!self || !CanContinueEating(holder)) co_return;
    SetRendererEnabled(false);
    isDropped = false;
    transform()->SetParent(startParent.Get());
    SetColliderEnabled(false);
    // startScale begins at zero until Item::Setup records one; applying zero would collapse the
    // food.
    if (startScale != 0.0f && ScaleOnEating()) SetUniformScale(startScale);
    Despawn();
}

void Food::StopEating() {
    // The flag is set even on an unusable food, while its scale and renderer are left alone.
    isStopped = true;
    if (!IsUsable()) return;
    if (ScaleOnEating()) SetUniformScale(m_pickedScale);
    SetRendererEnabled(true);
}

void CorpseFood::Setup(DespawnCallback callback, bool dropped) {
    isPickable = false;
    PrepareSetup();
    Item::Setup(std::move(callback), dropped);
}

void CorpseFood::Setup(DespawnCallback callback, bool dropped, int sourceAIType) {
    // Stored before the set-up, so SpawnStateChanged listeners already read the right kind.
    SourceAIType = sourceAIType;
    Setup(std::move(callback), dropped);
}
