// The eater's eating: starting from each source, the per-frame eating routine, consumption and
// undo.
#include <algorithm>

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/input.hpp"
#include "game/items/food.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/items/storage_access.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_picker.hpp"
#include "game/player/player_progression_processor.hpp"

// The food can be taken or spoiled between frames, so besides being usable it must still be
// registered to this player's own holder.
bool PlayerEater::IsCarriedFoodUsable() const {
    Food* food = pickedFood_.Get();
    return food && food->IsUsable() && ItemHoldRegistry::GetCurHolder(food) == Holder();
}

// Eats the food already in the mouth. A food that is no longer usable or no longer held is dropped
// from the eater's state here, so it can't block later attempts.
bool PlayerEater::TryEat() {
    if (!pickedFood_ || isEating_) return false;
    if (!IsCarriedFoodUsable()) {
        ClearAsInvalid();
        return false;
    }
    isEating_ = true;
    StartEating();
    return true;
}

bool PlayerEater::TryEatWorldFood() {
    if (isFoodPicked_ || pickedFood_ || isEating_ || !picker_) return false;
    Food* food = GetNearestWorldFood();
    // Holding comes before any state changes, so a food that someone else has claimed leaves the
    // eater as it was.
    if (!food || !ItemHoldRegistry::TryHold(food, picker_->Holder())) return false;
    pickedFood_ = food;
    pickedItem_ = food;
    isEating_ = true;
    isEatingWorldFood_ = true;
    // The collider stays off while the food is eaten from the ground; `UndoEat` turns it back on.
    if (food->col) food->col->SetEnabled(false);
    RemoveFood(food);
    StartEating();
    return true;
}

bool PlayerEater::TryEatFromHeap() {
    if (isFoodPicked_ || pickedFood_ || !picker_) return false;
    IFoodHeap* heap = ChooseHeapToEat();
    Food* food = heap ? heap->TryGetFood() : nullptr;
    if (!food) return false;
    if (!picker_->TryHoldItemInPickSlot(food)) {
        // The heap has already given up this food, so a failed hold must hand it back or it would
        // be lost from the heap.
        heap->CancelFood(food);
        return false;
    }
    pickedFood_ = food;
    playerEatingHeap_ = heap;
    // The interface pointer alone can't tell whether the heap still exists. The reference to its
    // component can, and `TryUndoEatFromHeap` checks it before using the pointer.
    playerEatingHeapOwner_ = dynamic_cast<eng::Component*>(heap);
    isEating_ = true;
    isEatingFromHeap_ = true;
    StartEating();
    return true;
}

// Takes the mushroom into the pick slot first, so `isAttachedForEating_` makes `UndoEat` release
// it from that slot instead of treating it as a food on the ground.
bool PlayerEater::TryEatBadMushroom(Food* food) {
    if (isFoodPicked_ || pickedFood_ || isEating_ || !picker_) return false;
    if (!food || food->Type() != ItemType::MushroomBad) return false;
    if (!picker_->TryHoldItemInPickSlot(food)) return false;
    pickedFood_ = food;
    pickedItem_ = food;
    isEating_ = true;
    isAttachedForEating_ = true;
    RemoveFood(food);
    StartEating();
    return true;
}

// The routine's first step runs at once; later steps run in `UpdateEating` once per frame.
void PlayerEater::StartEating() {
    Food* food = pickedFood_.Get();
    if (!food || !food->IsUsable()) {
        ClearAsInvalid();
        return;
    }
    curEatingFood_ = food;
    eng::Transform* parent = food->transform()->parent();
    // Recorded once at the start: the position of whatever the food is attached to, or the food's
    // own when it has no parent.
    curEatingPosition_ = parent ? parent->position() : food->transform()->position();
    curEatProgress01_ = 0;
    eatRunning_ = true;
    eatElapsed_ = 0;
    eatMidpoint_ = false;
    // The food's routine decides when eating ends and calls `ConsumePickedFood`; `UpdateEating`
    // only tracks progress and the midpoint alongside it.
    food->StartRoutine(food->Eating(
        eatInterval, [this] { ConsumePickedFood(); }, nullptr));
}

void PlayerEater::UpdateEating(float dt) {
    // Consumption and the death branch clear `isEating_` but leave `eatRunning_` set, and this
    // step then ends the routine and resets the progress.
    if (!isEating_) {
        ResetEatProgress();
        return;
    }
    Food* food = pickedFood_.Get();
    if (!food || !food->IsUsable()) {
        ClearAsInvalid();
        return;
    }
    // Once the time is up the progress stays at its final value until the food's callback consumes
    // it.
    if (eatElapsed_ >= eatInterval) return;
    eatElapsed_ += dt;
    // A zero or negative interval counts as complete at once instead of dividing by it.
    curEatProgress01_ = std::clamp(eatInterval > 0 ? eatElapsed_ / eatInterval : 1.0f, 0.0f, 1.0f);
    if (curEatProgress01_ >= 0.5f && !eatMidpoint_) {
        eatMidpoint_ = true;
        EatingMidpointReached.Emit();
    }
}

void PlayerEater::ResetEatProgress() {
    eatRunning_ = false;
    curEatingFood_ = nullptr;
    curEatProgress01_ = 0;
}

// Drops a food that became unusable or left this player's hold, with no rewards. All state is
// cleared before the events, so listeners find the eater idle and free to start again.
void PlayerEater::ClearAsInvalid() {
    Food* food = pickedFood_.Get();
    pickedFood_ = nullptr;
    pickedItem_ = nullptr;
    isFoodPicked_ = false;
    playerEatingHeap_ = nullptr;
    playerEatingHeapOwner_ = nullptr;
    isEating_ = isEatingWorldFood_ = isAttachedForEating_ = isEatingFromHeap_ = false;
    ResetEatProgress();
    if (food) {
        // Another holder may have the food by now; releasing it then would break that holder's
        // claim.
        if (ItemHoldRegistry::GetCurHolder(food) == Holder()) ItemHoldRegistry::Release(food);
        ItemEvent.Emit(ItemEventType::LOST, food);
    }
    NearFoodUpdateEvent.Emit();
}

// Called back by the food's routine when eating ends. `isEating_` is tested first because an undo
// may already have ended the eating.
void PlayerEater::ConsumePickedFood() {
    if (!isEating_) return;
    if (!IsCarriedFoodUsable()) {
        ClearAsInvalid();
        return;
    }
    // A player who died while eating gains nothing, and the food is neither consumed nor released
    // here.
    if (IsPlayerDead()) {
        curEatingFood_ = nullptr;
        isEating_ = isEatingWorldFood_ = isEatingFromHeap_ = false;
        curEatProgress01_ = 0;
        return;
    }
    Food* food = pickedFood_.Get();
    curEatProgress01_ = 1;
    // Raised while the food is still held and `pickedFood_` still set, since the code below reads
    // its values and releases it last.
    ItemEvent.Emit(ItemEventType::EAT, food);
    const float maxHealth = MaxHealth();
    // Only a negative value poisons: a food worth nothing to health does nothing to it.
    if (food->HealthPerEat() > 0) {
        // Food health is a percentage of the player's maximum: 20 with a maximum of 50 restores
        // 10, and -20 deals 10 damage.
        RestoreHealth(food->HealthPerEat() * 0.01f * maxHealth);
    } else if (food->HealthPerEat() < 0) {
        if (poisonParticle) {
            // Switched off and on so that a particle left active by an earlier poisoning starts
            // again.
            poisonParticle->SetActive(false);
            poisonParticle->SetActive(true);
        }
        TakeHealthDamage(-food->HealthPerEat() * 0.01f * maxHealth);
    }
    PlayerProgressionProcessor::ApplyExpGain(food->ExpPerUse());
    if (food->SatietyPerEat() != 0) ChangeSatiety(food->SatietyPerEat() * 0.01f * MaxSatiety());
    FoodEaten.Emit(food);
    // The source flags must still be set here; they are cleared further down, before
    // `EatingCompleted`.
    if (isEatingFromHeap_) Tolmek::Input::FireQuestEvent(QuestEventType::SpendItem);
    const ItemAchievementEventArgs args(static_cast<int32_t>(food->Type()), 1);
    Tolmek::Input::FireAchievementEvent(AchievementType::Eating, &args);
    ItemHoldRegistry::Release(food);
    pickedFood_ = nullptr;
    pickedItem_ = nullptr;
    isFoodPicked_ = false;
    NearFoodUpdateEvent.Emit();
    isEating_ = isEatingWorldFood_ = isAttachedForEating_ = isEatingFromHeap_ = false;
    playerEatingHeap_ = nullptr;
    playerEatingHeapOwner_ = nullptr;
    EatingCompleted.Emit();
}

// Stops eating and returns the food by its source: a ground food or mushroom goes back among the
// foods in reach, while a food carried in the mouth stays there. A heap's food needs
// `TryUndoEatFromHeap` to finish the job. An unusable food also returns true, since its eating has
// ended.
bool PlayerEater::UndoEat() {
    Food* food = pickedFood_.Get();
    if (!food || !isEating_) return false;
    if (!food->IsUsable()) {
        ClearAsInvalid();
        return true;
    }
    isEating_ = false;
    food->StopEating();
    ResetEatProgress();
    if (isEatingWorldFood_) {
        isEatingWorldFood_ = false;
        if (food->col) food->col->SetEnabled(true);
        ItemHoldRegistry::Release(food, Holder());
        pickedFood_ = nullptr;
        pickedItem_ = nullptr;
        OfferFood(food);
    } else if (isAttachedForEating_) {
        isAttachedForEating_ = false;
        if (picker_) picker_->TryReleaseItemFromPickSlot(food);
        pickedFood_ = nullptr;
        pickedItem_ = nullptr;
        OfferFood(food);
        if (food->col) food->col->SetEnabled(true);
    }
    return true;
}

bool PlayerEater::TryUndoEatFromHeap() {
    Food* food = pickedFood_.Get();
    // Read before `UndoEat`, which may clear both the food and the heap through `ClearAsInvalid`.
    IFoodHeap* heap = playerEatingHeapOwner_ ? playerEatingHeap_ : nullptr;
    if (!UndoEat()) return false;
    isEating_ = false;
    isEatingFromHeap_ = false;
    if (food) {
        ItemHoldRegistry::Release(food);
        // Released first, so the heap gets back a food that nobody holds. If the heap is gone, the
        // food is just released.
        if (heap) heap->CancelFood(food);
    }
    playerEatingHeap_ = nullptr;
    playerEatingHeapOwner_ = nullptr;
    pickedFood_ = nullptr;
    pickedItem_ = nullptr;
    isFoodPicked_ = false;
    NearFoodUpdateEvent.Emit();
    return true;
}
