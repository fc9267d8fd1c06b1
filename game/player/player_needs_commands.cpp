// The bodies of the pick/drop, eat and drink commands: they run the player's carrier and eater.
#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/family_contracts.hpp"
#include "game/items/food.hpp"
#include "game/player/player_commands.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_picker.hpp"

namespace {

// The cast yields null for a null item as well as for one that is not food, so both are turned
// down.
bool IsHealthyFood(Item* item) {
    auto* food = dynamic_cast<Food*>(item);
    return food && food->Type() != ItemType::MushroomBad;
}

template <class T>
T* OnPlayer(PlayerMove* move) {
    return move && move->gameObject() ? move->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

// An action set on a command stands in for the component it would run.
bool PlayerPickDropCommand::TryExecute() {
    if (action) return PlayerActionCommand::TryExecute();
    auto* picker = OnPlayer<PlayerPicker>(mover_);
    if (!picker || !GuardHolds()) return false;
    bool done = false;
    IPlayerFamily* family = Contract<IPlayerFamily>::Get();
    if (family && family->HasFamilyController()) {
        // One key: pick for the player or a follower where something is in reach, otherwise
        // drop what the player carries, or else what a follower took last.
        done = family->TryPickByPlayerOrFamily();
        // The branch depends on whether the player carries something, not on whether its drop
        // succeeds, so a refused drop does not go on to a follower's item.
        if (!done && picker->IsItemPicked())
            done = family->TryDropPickedItem(picker->PickedItem(), picker->Holder());
        else if (!done)
            done = family->TryDropLastCarriedItem();
    } else if (picker->IsItemPicked()) {
        // Near a storage the item is offered to that storage alone; a refused deposit does not
        // turn into a drop on the ground.
        done = picker->NearStorage() ? picker->TryDropInStorage() : picker->TryDrop();
    } else {
        done = picker->TryPick();
    }
    return done && Started();
}

PlayerEatCommand::PlayerEatCommand(PlayerMove* m, float eatInterval)
    : PlayerActionCommand(Kind::Eat, m, Guard::JumpHeight, eatInterval, true),
      eater_(OnPlayer<PlayerEater>(m)),
      picker_(OnPlayer<PlayerPicker>(m)) {
    if (!eater_) return;
    // The eater's own interval replaces the one passed in, which stays only when the player has no
    // eater.
    executeInterval = eater_->EatInterval();
    eatingCompleted_ = eater_->EatingCompleted.Connect([this] { OnEatingCompleted(); });
}

// Tries the sources in order of preference and stops at the first that works; a bad mushroom comes
// last. A pick that succeeds without the eating leaves the food in the slot, and the free-hands
// checks then skip the world food and the heap. Both eater_ and picker_ must be set, which
// TryExecute checks beforehand.
bool PlayerEatCommand::TrySources() {
    if (eater_->IsFoodPicked() && eater_->TryEat()) return true;
    if (picker_->TryPick(&IsHealthyFood) && eater_->TryEat()) return true;
    if (!picker_->IsItemPicked() && eater_->TryEatWorldFood()) return true;
    if (!picker_->IsItemPicked() && eater_->TryEatFromHeap()) return true;
    return eater_->TryEatBadMushroom(eater_->GetBadMushroomToEat());
}

bool PlayerEatCommand::CanAutoDrop() const {
    Item* carried = picker_->PickedItem();
    if (!carried || dynamic_cast<Food*>(carried) || !picker_->CanDrop()) return false;
    // Asks CanHoldItem for each near item instead of calling CanPick, which is false as long as
    // the hands are full.
    const bool pickable = std::any_of(
        picker_->NearItems().begin(), picker_->NearItems().end(),
        [this](const eng::Ref<Item>& r) { return picker_->CanHoldItem(r) && IsHealthyFood(r); });
    // With free hands the world food and heap sources need nothing carried.
    return pickable || eater_->GetNearestWorldFood() || eater_->CanEatFromHeap() ||
           eater_->GetBadMushroomToEat();
}

bool PlayerEatCommand::TryExecute() {
    if (action) return PlayerActionCommand::TryExecute();
    if (!eater_ || !picker_ || !GuardHolds()) return false;
    if (!TrySources()) {
        if (!CanAutoDrop()) return false;
        // Read before the drop, because TryDrop clears the picker's carried item.
        Item* carried = picker_->PickedItem();
        if (!picker_->TryDrop() || !TrySources()) return false;
        droppedItemForEating = carried;
        foodAfterAutoDrop = eater_->CurEatingFood();
    }
    return Started();
}

void PlayerEatCommand::OnEatingCompleted() {
    Item* dropped = droppedItemForEating.Get();
    // The dropped item is taken back only if the finished food is the one begun after the
    // automatic drop. TryPick searches just the items in reach, so with the player out of reach
    // the item stays where it lies.
    if (dropped && foodAfterAutoDrop && eater_->CurEatingFood() == foodAfterAutoDrop.Get())
        picker_->TryPick([dropped](Item* item) { return item == dropped; });
    droppedItemForEating = nullptr;
    foodAfterAutoDrop = nullptr;
}

bool PlayerEatCommand::TryUndo() {
    if (undo) return PlayerActionCommand::TryUndo();
    if (!IsExecuting() || !eater_) return false;
    const bool undone =
        eater_->IsEatingFromHeap() ? eater_->TryUndoEatFromHeap() : eater_->UndoEat();
    if (!undone) return false;
    // Once the meal is undone, a later completion must not pick up the item that was dropped for
    // it.
    droppedItemForEating = nullptr;
    foodAfterAutoDrop = nullptr;
    return Undone();
}

float PlayerEatCommand::Progress01() const {
    const float base = PlayerActionCommand::Progress01();
    // Shows whichever is further along: a base of 0.2 and an eater at 0.5 give 0.5.
    return eater_ ? std::max(base, eater_->CurEatProgress01()) : base;
}

PlayerDrinkCommand::PlayerDrinkCommand(PlayerMove* m)
    : PlayerActionCommand(Kind::Drink, m, Guard::Grounded, 0.0f, true),
      eater_(OnPlayer<PlayerEater>(m)) {}

// The family's drinking joins when the family controller exists; until then only the player
// drinks.
bool PlayerDrinkCommand::TryExecute() {
    if (action) return PlayerActionCommand::TryExecute();
    if (!eater_ || !GuardHolds()) return false;
    const bool drinks = eater_->TryDrink();
    IPlayerFamily* family = Contract<IPlayerFamily>::Get();
    // A player who does not drink goes on only if a child needs water. When the player does drink,
    // the family is asked to join without that check.
    if (!drinks && !(family && family->HasAnyChildWaterNeed())) return false;
    const bool familyDrinks = family && family->TryMakeDrink();
    if (!drinks && !familyDrinks) return false;
    // The drink's length is known only now, so it replaces the zero set in the constructor; a
    // drink by the family alone keeps the interval at 0.
    executeInterval = drinks ? eater_->CurDrinkDuration() : 0.0f;
    return Started();
}

bool PlayerDrinkCommand::TryUndo() {
    if (undo) return PlayerActionCommand::TryUndo();
    if (!IsExecuting() || !eater_ || !eater_->TryUndoDrink()) return false;
    return Undone();
}

float PlayerDrinkCommand::Progress01() const {
    const float base = PlayerActionCommand::Progress01();
    return eater_ ? std::max(base, eater_->CurDrinkProgress01()) : base;
}
