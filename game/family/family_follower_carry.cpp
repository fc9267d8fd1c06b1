// Carrying one item in the follower's mouth, owned through the hold registry from the request
// until it is dropped, deposited or lost.
#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/family/family_follower.hpp"
#include "game/family/family_manager.hpp"
#include "game/items/item.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/items/storage_access.hpp"
#include "game/player/player_picker.hpp"
#include "game/player/player_progression_processor.hpp"

namespace {
constexpr float kMinSlotScale = 1e-6f;
}

// A null result means that nothing is carried. A non-null one does not prove the item is in the
// mouth: while a meal interrupts the carry the item lies on the ground, and isCarryItemPicked
// tells the two apart.
Item* FamilyFollower::CarriedItem() const {
    return carriedItem.Get();
}

Item* FamilyFollower::PickupTargetItem() const {
    return pickupTargetItem.Get();
}

// Both item references must be empty, so an item still being walked to blocks a new carry just as
// one already in the mouth does.
bool FamilyFollower::CanCarry() {
    return IsInState(carryActionMask) && !carriedItem.Get() && !pickupTargetItem.Get();
}

// The registry is the authority on ownership. The item references here can outlive a hold, so
// methods ask this again before they act on the item.
bool FamilyFollower::IsHeldByMe(Item* item) const {
    return item && ItemHoldRegistry::GetCurHolder(item) == static_cast<const IItemHolder*>(this);
}

// The mouth serves carried items and food alike, so the combined flag has to be recomputed after
// either of its two sources changes.
void FamilyFollower::RefreshItemPickedState() {
    hasItemInPickSlot_ = isCarryItemPicked || isFoodItemPicked;
}

bool FamilyFollower::TryStartCarry(Item* item) {
    // TryHold stands last because it has an effect: a refusal by an earlier test leaves no hold
    // behind.
    if (!item || !CanCarry() || !item->IsPickable() || !ItemHoldRegistry::TryHold(item, this))
        return false;
    if (TryStartCarryPickup(item)) return true;
    // The pickup did not start, so the hold just taken is given back; otherwise the item would
    // stay reserved by a follower that is not coming for it.
    ItemHoldRegistry::Release(item, this);
    return false;
}

// Starts the walk to an item whose hold is already owned. It serves new carries and also resumed
// ones, where carriedItem already points to the same item; a different item in either reference is
// refused.
bool FamilyFollower::TryStartCarryPickup(Item* item) {
    if (!item || !item->IsUsable() || !IsHeldByMe(item)) return false;
    // A repeated request for the item being fetched counts as success and does not enter the state
    // a second time.
    if (cur_state == FollowerState::PICKING_ITEM && pickupTargetItem.Get() == item) return true;
    if (pickupTargetItem.Get() && pickupTargetItem.Get() != item) return false;
    if (carriedItem.Get() && carriedItem.Get() != item) return false;
    SubscribeCarryItem(item);
    // The target is stored before the state changes because EnterPickingItem reads it to find
    // where to walk.
    pickupTargetItem = item;
    ChangeState(FollowerState::PICKING_ITEM);
    return true;
}

void FamilyFollower::SubscribeCarryItem(Item* item) {
    // A resumed carry still has its subscription from the first pickup, so connecting again would
    // be redundant.
    if (carrySubscribed_ == item) return;
    carryDestroyed_ = item->DestroyEvent.Connect([this](Item* gone) { OnCarryItemDestroy(gone); });
    carrySubscribed_ = item;
}

void FamilyFollower::EnterPickingItem() {
    SetWalking(agent_ ? agent_->radius : 0.0f);
    Item* item = pickupTargetItem.Get();
    // The item may lie off the walkable surface, so the walk goes to the nearest mesh point within
    // followSampleRadius of it.
    eng::NavMeshHit hit;
    if (!agent_ || !item ||
        !eng::NavMesh::SamplePosition(item->transform()->position(), hit, followSampleRadius,
                                      eng::NavMesh::AllAreas)) {
        // Only the item is given up here. The next StepPickingItem finds no target and makes the
        // change to FOLLOWING.
        CancelCarryPickup();
        pickupPoint_ = transform()->position();
        return;
    }
    pickupPoint_ = hit.position;
}

// Repeats until the follower arrives, the path fails or the target vanishes. While the agent is
// off the mesh and the target still exists, it simply waits in this state.
void FamilyFollower::StepPickingItem() {
    Item* item = pickupTargetItem.Get();
    if (!item || !agent_ || !agent_->isOnNavMesh()) {
        if (!item) ChangeState(FollowerState::FOLLOWING);
        return;
    }
    const bool pathed = agent_->CalculatePath(pickupPoint_, path_);
    // A partial path is refused as well, since its end would satisfy IsReachDestination without
    // the item being within reach.
    if (!pathed || path_.status != eng::NavMeshPathStatus::PathComplete) {
        CancelCarryPickup();
        // Cancelling can emit CarriedItemReleased, and a listener may have moved the follower to
        // another state, which must not be overwritten.
        if (cur_state == FollowerState::PICKING_ITEM) ChangeState(FollowerState::FOLLOWING);
        return;
    }
    agent_->SetPath(path_);
    const float speed = agent_->velocity().Length();
    SetAnim("forwardSpeed", speed);
    SetAnim("signedForwardSpeed", speed);
    if (!IsReachDestination()) return;
    // Ownership may have changed during the walk. TryHold is then asked for a hold already owned,
    // so finishing a pickup depends on the registry granting a repeated request from the same
    // holder.
    if (!IsHeldByMe(item) || !ItemHoldRegistry::TryHold(item, this)) {
        CancelCarryPickup();
        if (cur_state == FollowerState::PICKING_ITEM) ChangeState(FollowerState::FOLLOWING);
        return;
    }
    ResetMove();
    // carriedItem is set before pickupTargetItem is cleared, so at no point in the handover do
    // both look empty and let CanCarry accept another item.
    carriedItem = item;
    PickItemToSlot(item);
    isCarryItemPicked = true;
    RefreshItemPickedState();
    PlayItemSound(true);
    pickupTargetItem.Reset();
    CarriedItemPicked.Emit(*this, item);
    // Listeners of CarriedItemPicked may already have chosen another state, so FOLLOWING is
    // entered only if picking is still current.
    if (cur_state == FollowerState::PICKING_ITEM) ChangeState(FollowerState::FOLLOWING);
}

// The item looks as large in the follower's mouth as in the player's.
void FamilyFollower::PickItemToSlot(Item* item) {
    // Without a dedicated slot the item hangs on the follower's own transform.
    eng::Transform* slot = slotToPick.Get() ? slotToPick->transform() : transform();
    item->Pick(slot);
    PlayerPicker* picker = player_.Get() ? player_->GetComponent<PlayerPicker>() : nullptr;
    eng::Transform* playerSlot = picker ? picker->SlotToPick() : nullptr;
    if (!playerSlot) return;
    const eng::Vec3 from = playerSlot->lossyScale();
    const eng::Vec3 to = slot->lossyScale();
    // Written as a negated "all large enough" so that a NaN scale fails too. A near-zero axis
    // would make the division below blow up, so the item then keeps the scale Pick left it with.
    if (!(std::fabs(to.x) > kMinSlotScale && std::fabs(to.y) > kMinSlotScale &&
          std::fabs(to.z) > kMinSlotScale)) {
        eng::Log::Error(std::string(kZeroSlotScale) + gameObject()->GetName());
        return;
    }
    const float picked = item->PickedScale();
    // Local scale is multiplied by the slot's world scale, so dividing by the latter cancels it.
    // With a player slot of 1, a follower slot of 0.5 and a picked scale of 0.4, the local scale
    // is 0.8, which shows as 0.8 * 0.5 = 0.4, the same as on the player.
    item->transform()->SetLocalScale(
        {from.x * picked / to.x, from.y * picked / to.y, from.z * picked / to.z});
}

// With release false the item is only put down: the hold, carriedItem and the destroy subscription
// stay, so TryResumeCarriedItemPickup can fetch it after a meal. With release true the carry ends.
// An unusable item, or one held by someone else, is given up as Lost and the call returns false.
bool FamilyFollower::TryDropCarriedItem(bool release) {
    Item* item = carriedItem.Get();
    if (!item) return false;
    if (!item->IsUsable() || !IsHeldByMe(item)) {
        ReleaseCarriedItem(ItemReleaseResult::Lost, false);
        return false;
    }
    if (isCarryItemPicked) {
        item->Drop();
        isCarryItemPicked = false;
        RefreshItemPickedState();
        PlayItemSound(false);
    }
    if (!release) return true;
    // The item can be both carried and targeted when a resumed pickup is under way; ending the
    // carry must also end that walk.
    if (pickupTargetItem.Get() == item && cur_state == FollowerState::PICKING_ITEM)
        ChangeState(FollowerState::FOLLOWING);
    ReleaseCarriedItem(ItemReleaseResult::Dropped, false);
    return true;
}

bool FamilyFollower::TryDepositCarriedItem(IStorage* storage) {
    Item* item = carriedItem.Get();
    if (!storage || !item) return false;
    if (!item->IsUsable() || !IsHeldByMe(item)) {
        ReleaseCarriedItem(ItemReleaseResult::Lost, false);
        return false;
    }
    // A refused deposit changes nothing, and the follower goes on carrying the item.
    if (!storage->TryDeposit(item)) return false;
    PlayItemSound(false);
    FamilyManager* family = FamilyManager::Loaded();
    if (family && family->GiveXpForFamilyStorageDeposits())
        PlayerProgressionProcessor::ApplyExpGain(item->ExpPerUse());
    if (pickupTargetItem.Get() == item && cur_state == FollowerState::PICKING_ITEM)
        ChangeState(FollowerState::FOLLOWING);
    // Released before Despawn, so the destroy handler is already disconnected and cannot report a
    // deposited item as Lost, and listeners receive the item before it is despawned.
    ReleaseCarriedItem(ItemReleaseResult::Deposited, false);
    item->Despawn();
    return true;
}

// The common end of a carry. The drop flag asks for the item to be physically put down as well;
// callers that have already dropped it, or stored it, pass false.
void FamilyFollower::ReleaseCarriedItem(ItemReleaseResult reason, bool drop) {
    Item* item = carriedItem.Get();
    if (!item) return;
    // Read once up front, because the answer changes as soon as the hold is released below.
    const bool mine = IsHeldByMe(item);
    if (drop && isCarryItemPicked && item->IsUsable() && mine) item->Drop();
    if (mine) ItemHoldRegistry::Release(item, this);
    if (pickupTargetItem.Get() == item) pickupTargetItem.Reset();
    carriedItem.Reset();
    isCarryItemPicked = false;
    RefreshItemPickedState();
    carryDestroyed_.Disconnect();
    carrySubscribed_ = nullptr;
    // Emitted last, when the references, flags and hold are already cleared, so a listener can
    // start a new carry without having it wiped afterwards.
    CarriedItemReleased.Emit(*this, item, reason);
}

// A pickup may be a first fetch or the resumption of a carry. Only the second has carriedItem set,
// and it ends with a CarriedItemReleased event; a first fetch ends silently.
void FamilyFollower::CancelCarryPickup() {
    if (carriedItem.Get())
        ReleaseCarriedItem(ItemReleaseResult::Dropped, false);
    else
        ReleasePendingCarryItem();
}

void FamilyFollower::ReleasePendingCarryItem() {
    Item* item = pickupTargetItem.Get();
    // An item that is also carried is left to ReleaseCarriedItem, which clears more state and
    // tells listeners.
    if (!item || item == carriedItem.Get()) return;
    pickupTargetItem.Reset();
    carryDestroyed_.Disconnect();
    carrySubscribed_ = nullptr;
    if (IsHeldByMe(item)) ItemHoldRegistry::Release(item, this);
}

void FamilyFollower::ReleaseCarryForPlayerDeath() {
    Item* item = carriedItem.Get();
    if (!item) {
        ReleasePendingCarryItem();
        return;
    }
    // Dropped here rather than through ReleaseCarriedItem, whose own drop also requires the hold
    // to be still owned; here a usable item in the mouth is enough.
    if (isCarryItemPicked && item->IsUsable()) item->Drop();
    isCarryItemPicked = false;
    ReleaseCarriedItem(ItemReleaseResult::Dropped, false);
}

void FamilyFollower::OnCarryItemDestroy(Item* item) {
    // Ignores an item that is neither fetched nor carried any more.
    if (!item || (item != pickupTargetItem.Get() && item != carriedItem.Get())) return;
    carryDestroyed_.Disconnect();
    carrySubscribed_ = nullptr;
    if (pickupTargetItem.Get() == item) pickupTargetItem.Reset();
    if (carriedItem.Get() == item) {
        carriedItem.Reset();
        isCarryItemPicked = false;
        CarriedItemReleased.Emit(*this, item, ItemReleaseResult::Lost);
    }
    RefreshItemPickedState();
    if (cur_state == FollowerState::PICKING_ITEM) ChangeState(FollowerState::FOLLOWING);
}

void FamilyFollower::TryResumeCarriedItemPickup() {
    Item* item = carriedItem.Get();
    // Only a carry that was put down needs fetching; an item still in the mouth is left alone.
    if (!item || isCarryItemPicked) return;
    if (item->IsUsable() && IsHeldByMe(item)) {
        if (!TryStartCarryPickup(item)) ReleaseCarriedItem(ItemReleaseResult::Dropped, false);
        return;
    }
    carriedItem.Reset();
    pickupTargetItem.Reset();
    isCarryItemPicked = false;
    RefreshItemPickedState();
    carryDestroyed_.Disconnect();
    carrySubscribed_ = nullptr;
}

// Settles the carry before a move: an item not yet reached for the first time is abandoned, while
// one that was put down goes straight into the mouth without a walk. One already in the mouth
// needs nothing.
void FamilyFollower::PrepareCarryForRelocate() {
    Item* item = carriedItem.Get();
    if (!item) {
        ReleasePendingCarryItem();
        return;
    }
    if (isCarryItemPicked) return;
    if (!item->IsUsable() || !IsHeldByMe(item)) {
        ReleaseCarriedItem(ItemReleaseResult::Dropped, false);
        return;
    }
    pickupTargetItem.Reset();
    PickItemToSlot(item);
    isCarryItemPicked = true;
    RefreshItemPickedState();
}

void FamilyFollower::ReleaseCarryForTransition() {
    if (carriedItem.Get())
        ReleaseCarriedItem(ItemReleaseResult::Dropped, true);
    else
        ReleasePendingCarryItem();
}
