// The family controller's carrying: the picked-items registry, sending a follower to carry,
// dropping what a holder carries and the automatic deposit into the hole's storage.
#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/family/family_followers.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/items/item.hpp"
#include "game/items/storage_access.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_picker.hpp"
#include "game/world/storage.hpp"

namespace {

// Counts as the forest while no player manager is registered, so callers need no check of their
// own.
LocationType PlayerLocation() {
    return PlayerManager::IsRegistered() ? Managers::player()->CurLocation() : LocationType::Forest;
}

// True when the location shares at least one bit with the mask.
bool IsIn(LocationType location, int32_t mask) {
    return (static_cast<int32_t>(location) & mask) != 0;
}

}  // namespace

// Returns a fresh list, wife first and then the children in their stored order. Callers can loop
// over it while carry signals change the registry, and the order settles ties between followers.
std::vector<FamilyFollower*> PlayerFamilyController::AllFollowers() const {
    std::vector<FamilyFollower*> out;
    if (wifeFollower_) out.push_back(wifeFollower_);
    out.insert(out.end(), childFollowers_.begin(), childFollowers_.end());
    return out;
}

// Compares addresses and never reads through `holder`. The cast is needed because the holder base
// may sit at a different address from the follower itself.
bool PlayerFamilyController::IsFollower(const IItemHolder* holder) const {
    for (FamilyFollower* f : AllFollowers())
        if (static_cast<const IItemHolder*>(f) == holder) return true;
    return false;
}

// Counts the children that are allowed to carry, whether or not they hold anything now.
int PlayerFamilyController::CarryChildFollowerCount() const {
    return static_cast<int>(std::count_if(childFollowers_.begin(), childFollowers_.end(),
                                          [](ChildFollower* c) { return c->IsCarryAllowed(); }));
}

// The scene is searched once, on the first call, and a failed search is remembered too. A storage
// that appears later is therefore not picked up.
IStorage* PlayerFamilyController::HoleStorage() {
    if (!holeStorageLooked_) {
        holeStorageLooked_ = true;
        holeStorage_ = eng::FindObjectOfType<Storage>();
    }
    return dynamic_cast<Storage*>(holeStorage_.Get());
}

void PlayerFamilyController::SubscribeToPicker() {
    if (!picker_) return;
    connections_ +=
        picker_->ItemPicked.Connect([this](Item* item) { AddEntry(item, picker_->Holder()); });
    connections_ += picker_->ItemReleased.Connect(
        [this](Item* item, ItemReleaseResult) { RemoveEntry(item, picker_->Holder()); });
    // The player's own item waits for its key, as the scripted days expect; the followers'
    // items go in as soon as a storage is in reach.
    connections_ += picker_->NearStorageEvent.Connect([this](IStorage* storage) {
        if (storage) TryAutoDeposit();
    });
}

// Kept in a connection list separate from the picker's, so follower connections can be dropped
// without losing the player's.
void PlayerFamilyController::TrackCarry(FamilyFollower* follower) {
    followerConnections_ += follower->CarriedItemPicked.Connect(
        [this](FamilyFollower& f, Item* item) { OnCarriedItemPicked(f, item); });
    followerConnections_ += follower->CarriedItemReleased.Connect(
        [this](FamilyFollower& f, Item* item, ItemReleaseResult) { RemoveEntry(item, &f); });
}

// Takes the follower out of the carry history and the registry. The change signal goes out only if
// an entry was really removed.
void PlayerFamilyController::Forget(FamilyFollower* follower) {
    carryHistory_.erase(std::remove(carryHistory_.begin(), carryHistory_.end(), follower),
                        carryHistory_.end());
    const size_t before = pickedItems_.size();
    pickedItems_.erase(std::remove_if(pickedItems_.begin(), pickedItems_.end(),
                                      [follower](const PickedItemEntry& e) {
                                          return e.holder == static_cast<IItemHolder*>(follower);
                                      }),
                       pickedItems_.end());
    if (pickedItems_.size() != before) PickedItemsChanged.Emit();
}

// An entry is valid while its holder still has exactly that item in hand. A holder that is neither
// the player nor a current follower makes it invalid.
bool PlayerFamilyController::IsEntryValid(const PickedItemEntry& e) const {
    if (!e.item || !e.holder) return false;
    if (picker_ && e.holder == picker_->Holder())
        return picker_->IsItemPicked() && picker_->PickedItem() == e.item;
    for (FamilyFollower* f : AllFollowers())
        if (static_cast<IItemHolder*>(f) == e.holder) return f->CarriedItem() == e.item;
    return false;
}

// Sends one signal however many entries go.
void PlayerFamilyController::RemoveStaleEntries() {
    const size_t before = pickedItems_.size();
    pickedItems_.erase(
        std::remove_if(pickedItems_.begin(), pickedItems_.end(),
                       [this](const PickedItemEntry& e) { return !IsEntryValid(e); }),
        pickedItems_.end());
    if (pickedItems_.size() != before) PickedItemsChanged.Emit();
}

// Keeps at most one entry per holder. Outdated entries go first, a pair already listed changes
// nothing more, and any other entry of this holder is replaced. Listeners may hear two signals
// from one call, one for the cleanup and one for the new entry.
void PlayerFamilyController::AddEntry(Item* item, IItemHolder* holder) {
    if (!item || !holder) return;
    RemoveStaleEntries();
    for (const PickedItemEntry& e : pickedItems_)
        if (e.item == item && e.holder == holder) return;
    pickedItems_.erase(
        std::remove_if(pickedItems_.begin(), pickedItems_.end(),
                       [holder](const PickedItemEntry& e) { return e.holder == holder; }),
        pickedItems_.end());
    pickedItems_.push_back({item, holder});
    PickedItemsChanged.Emit();
}

// Both item and holder must match, so a late release of an old item leaves the holder's newer
// entry alone. Nothing is signalled when no entry matches.
void PlayerFamilyController::RemoveEntry(Item* item, IItemHolder* holder) {
    if (!item || !holder) return;
    for (auto it = pickedItems_.begin(); it != pickedItems_.end(); ++it)
        if (it->item == item && it->holder == holder) {
            pickedItems_.erase(it);
            PickedItemsChanged.Emit();
            return;
        }
}

// Picks the nearest follower that can carry, by straight distance to the item. At equal distance
// the earlier one in `AllFollowers` wins, so the wife goes before a child.
FamilyFollower* PlayerFamilyController::GetCarryFollower(Item* item) const {
    if (!item) return nullptr;
    const eng::Vec3 at = item->transform()->position();
    FamilyFollower* best = nullptr;
    float bestDist = 0;
    for (FamilyFollower* f : AllFollowers()) {
        if (!f->CanCarry()) continue;
        const float d = (f->transform()->position() - at).Length();
        if (!best || d < bestDist) {
            best = f;
            bestDist = d;
        }
    }
    return best;
}

// With no item in reach `GetCarryFollower` returns null, so `TryStartCarry` is never called with a
// null item.
bool PlayerFamilyController::TryMakeCarry() {
    Item* item = picker_ ? picker_->GetItemToPick() : nullptr;
    FamilyFollower* follower = GetCarryFollower(item);
    return follower && follower->TryStartCarry(item);
}

// Asks the same two questions in the same order as `TryPickByPlayerOrFamily`, the player first and
// a follower second, but without starting anything.
bool PlayerFamilyController::CanPickByPlayerOrFamily() const {
    if (!picker_) return false;
    return picker_->CanPick() || GetCarryFollower(picker_->GetItemToPick()) != nullptr;
}

bool PlayerFamilyController::TryPickByPlayerOrFamily() {
    if (!picker_) return false;
    return picker_->TryPick() || TryMakeCarry();
}

void PlayerFamilyController::OnCarriedItemPicked(FamilyFollower& follower, Item* item) {
    AddEntry(item, &follower);
    // Moves the follower to the end, so the history runs from the oldest pickup to the newest with
    // no repeats: [A, B] becomes [B, A] when A picks again.
    carryHistory_.erase(std::remove(carryHistory_.begin(), carryHistory_.end(), &follower),
                        carryHistory_.end());
    carryHistory_.push_back(&follower);
    // Outside, a pickup does not ask for a deposit. Anywhere else the request stays open until
    // `TryAutoDeposit` settles it, and the call below handles a storage that is already near.
    if (!IsIn(PlayerLocation(), WorldMasks::outsideMask)) isCarryAutoDepositPending_ = true;
    TryAutoDeposit();
}

// In a hole room the item goes into the hole's storage, elsewhere onto the ground.
bool PlayerFamilyController::TryDropPickedItem(Item* item, IItemHolder* holder) {
    if (!item || !holder) return false;
    RemoveStaleEntries();
    const bool inHole = IsIn(PlayerLocation(), WorldMasks::holeMask);
    // The holder must really have this item in hand; the registry alone is not enough to start a
    // drop.
    for (FamilyFollower* f : AllFollowers())
        if (static_cast<IItemHolder*>(f) == holder && f->CarriedItem() == item)
            return inHole ? f->TryDepositCarriedItem(HoleStorage()) : f->TryDropCarriedItem(true);
    if (picker_ && holder == picker_->Holder() && picker_->PickedItem() == item)
        return inHole ? picker_->TryDropInStorageSoft(HoleStorage()) : picker_->TryDrop();
    RemoveEntry(item, holder);
    return false;
}

// Tries the newest carrier first and falls back to older ones when it holds nothing or its drop
// fails.
bool PlayerFamilyController::TryDropLastCarriedItem() {
    // Runs backwards so that erasing at `i` shifts only entries already visited.
    for (size_t i = carryHistory_.size(); i-- > 0;) {
        FamilyFollower* f = carryHistory_[i];
        // Checked before `f` is used, because the history can still name a follower that has left
        // the family.
        if (!IsFollower(f)) {
            carryHistory_.erase(carryHistory_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (f->CarriedItem() && TryDropPickedItem(f->CarriedItem(), f)) return true;
    }
    return false;
}

bool PlayerFamilyController::AnyFollowerCarries() const {
    for (FamilyFollower* f : AllFollowers())
        if (f->HasCarriedItem()) return true;
    return false;
}

// Does nothing unless a pickup has asked for a deposit and a storage is near. Only the followers'
// items go in; the player's own item is not touched.
void PlayerFamilyController::TryAutoDeposit() {
    if (!isCarryAutoDepositPending_ || !picker_ || !picker_->NearStorage()) return;
    IStorage* storage = picker_->NearStorage();
    for (FamilyFollower* f : AllFollowers())
        if (f->HasCarriedItem()) f->TryDepositCarriedItem(storage);
    // Stays open while the player is not outside and a follower still carries. If two carry and
    // the storage takes just one item, the other is tried again at the next storage event or
    // pickup; being outside closes the request.
    isCarryAutoDepositPending_ =
        !IsIn(PlayerLocation(), WorldMasks::outsideMask) && AnyFollowerCarries();
}

// Reaches every follower, including those without an item in hand, and leaves it to each one what
// to release.
void PlayerFamilyController::OnPlayerDeathStarted() {
    for (FamilyFollower* f : AllFollowers())
        f->ReleaseCarryForPlayerDeath();
}
