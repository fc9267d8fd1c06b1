/*
 * Lets a character carry one item at a time. Triggers fill a list of items in reach, a pick moves
 * one of them to the slot, and a drop, a deposit, a respawn or a loss ends the carrying.
 * ItemHoldRegistry records who holds an item, here under holder_, while pickedItem_ and
 * isItemPicked_ keep the carrier's own view, so both have to change together. Init must run first:
 * it chooses the holder and connects the signals that take held or despawned items off the list.
 */
#include "game/player/player_picker.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/math.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/items/item.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/items/storage_access.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_progression_processor.hpp"

namespace {
constexpr const char* kStateSection = "picker";
}

void PlayerPicker::OnMessage(const std::string& message) {
    if (message == "Init") Init();
}

void PlayerPicker::Init() {
    if (initialized_) return;
    initialized_ = true;
    InitItemUser(this, connections);
    move_ = GetComponent<PlayerMove>();
    // The player holds its items under its brain; a lone carrier holds them itself.
    holder_ = GetComponent<PlayerBrain>();
    if (!holder_) holder_ = this;
    nearItems_.clear();
    // An item that someone else takes hold of leaves this list too, without waiting for a trigger
    // exit.
    connections += ItemHoldRegistry::HoldStateChanged().Connect([this](Item* item) {
        if (ItemHoldRegistry::IsHeld(item)) RemoveNearItem(item);
    });
    connections +=
        Item::SpawnStateChanged().Connect([this](Item*, const Item::SpawnStateChangedArgs& a) {
            if (!a.IsSpawned) RemoveNearItem(a.item);
        });
    itemsLayerMask_ = eng::Layers::GetMask(itemLayers);
    storageLayer_ = eng::Layers::NameToLayer("Storage");
    StateDump::Register(
        kStateSection, [this] { return StateSection(); }, this);
}

eng::Json PlayerPicker::StateSection() const {
    Item* item = pickedItem_.Get();
    eng::Json near = eng::Json::array();
    for (const auto& ref : nearItems_)
        if (ref) near.push_back(ref->gameObject()->GetName());
    return eng::Json{{"carrying", item ? eng::Json(item->gameObject()->GetName()) : eng::Json()},
                     {"carryingType", item ? static_cast<int>(item->Type()) : 0},
                     {"nearItems", near},
                     {"nearStorage", NearStorage() != nullptr}};
}

void PlayerPicker::OnDestroy() {
    connections.Clear();
    if (initialized_) StateDump::Unregister(kStateSection, this);
    carriedDestroy_.Disconnect();
    nearItems_.clear();
}

eng::Transform* PlayerPicker::SlotToPick() const {
    return slotToPick ? slotToPick.Get() : transform();
}

IStorage* PlayerPicker::NearStorage() const {
    // The storage is kept as an engine component and cast back to its interface here; with none
    // near, the cast of null gives null.
    return dynamic_cast<IStorage*>(nearStorage_.Get());
}

bool PlayerPicker::OnItemLayer(const eng::Collider* other) const {
    const int layer = other->gameObject()->layer();
    // The range test comes before the shift, because shifting an int by a negative count or by 32
    // and more is undefined.
    return layer >= 0 && layer < 32 && (itemsLayerMask_ & (1 << layer)) != 0;
}

void PlayerPicker::OnTriggerEnter(eng::Collider* other) {
    if (!initialized_ || !other->gameObject()) return;
    if (OnItemLayer(other)) {
        OfferItem(other->gameObject()->GetComponent<Item>());
    } else if (other->gameObject()->layer() == storageLayer_) {
        auto* storage = other->gameObject()->GetComponentInParent<IStorage>();
        nearStorage_ = dynamic_cast<eng::Component*>(storage);
        NearStorageEvent.Emit(storage);
    }
}

// Offers again while the item stays in reach, so one that could not be held on entry, for instance
// because its collider was disabled, joins once it can. OfferItem skips items already listed.
void PlayerPicker::OnTriggerStay(eng::Collider* other) {
    if (initialized_ && other->gameObject() && OnItemLayer(other))
        OfferItem(other->gameObject()->GetComponent<Item>());
}

void PlayerPicker::OnTriggerExit(eng::Collider* other) {
    if (!initialized_ || !other->gameObject()) return;
    if (OnItemLayer(other)) {
        RemoveNearItem(other->gameObject()->GetComponent<Item>());
    } else if (other->gameObject()->layer() == storageLayer_) {
        nearStorage_ = nullptr;
        NearStorageEvent.Emit(nullptr);
    }
}

bool PlayerPicker::CanHoldItem(Item* item) const {
    if (!item || !ItemHoldRegistry::CanHold(item, holder_)) return false;
    return item->IsPickable() && !item->IsPicked && item->col && item->col->enabled() &&
           !ItemHoldRegistry::IsHeld(item);
}

void PlayerPicker::OfferItem(Item* item) {
    if (!item || !CanHoldItem(item)) return;
    for (auto& ref : nearItems_)
        if (ref.Get() == item) return;
    nearItems_.emplace_back(item);
    RefreshHaveNearItems();
    NearItemsUpdateEvent.Emit();
}

void PlayerPicker::RemoveNearItem(Item* item) {
    auto it = std::find_if(nearItems_.begin(), nearItems_.end(),
                           [item](const eng::Ref<Item>& r) { return r.Get() == item; });
    if (it == nearItems_.end()) return;
    nearItems_.erase(it);
    RefreshHaveNearItems();
    NearItemsUpdateEvent.Emit();
}

// This flag is refreshed only when the list changes. CanPick asks each item anew, since an item
// can become unholdable while it stays listed.
void PlayerPicker::RefreshHaveNearItems() {
    haveNearItems_ = std::any_of(nearItems_.begin(), nearItems_.end(),
                                 [this](const eng::Ref<Item>& r) { return CanHoldItem(r.Get()); });
}

bool PlayerPicker::CanPick() const {
    if (isItemPicked_) return false;
    return std::any_of(nearItems_.begin(), nearItems_.end(),
                       [this](const eng::Ref<Item>& r) { return CanHoldItem(r.Get()); });
}

Item* PlayerPicker::TryGetNearestItem() const {
    const eng::Vec3 from = transform()->position();
    Item* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    for (const auto& ref : nearItems_) {
        Item* item = ref.Get();
        if (!CanHoldItem(item)) continue;
        const float d = (item->transform()->position() - from).Length();
        if (d < bestDist) {
            bestDist = d;
            best = item;
        }
    }
    return best;
}

Item* PlayerPicker::GetItemToPick(const Filter& filter) const {
    if (!filter) return TryGetNearestItem();
    // With a filter the first match in list order wins, which is the one listed earliest and not
    // the nearest.
    for (const auto& ref : nearItems_)
        if (CanHoldItem(ref.Get()) && filter(ref.Get())) return ref.Get();
    return nullptr;
}

bool PlayerPicker::TryPick(const Filter& filter) {
    if (!CanPick()) return false;
    Item* item = GetItemToPick(filter);
    if (!item) return false;
    // The registry has the final say even after CanHoldItem; a refused item leaves the list until
    // a trigger offers it again.
    if (!ItemHoldRegistry::TryHold(item, holder_)) {
        RemoveNearItem(item);
        return false;
    }
    item->Pick(SlotToPick());
    RemoveNearItem(item);
    // Set before the signals go out, so that their listeners already find the item carried.
    WatchCarried(item);
    ItemEvent.Emit(ItemEventType::PICK, item);
    ItemPicked.Emit(item);
    NearItemsUpdateEvent.Emit();
    return true;
}

void PlayerPicker::WatchCarried(Item* item) {
    pickedItem_ = item;
    isItemPicked_ = true;
    carriedDestroy_ = item->DestroyEvent.Connect([this](Item*) { LoseCarried(); });
}

void PlayerPicker::ClearCarried() {
    carriedDestroy_.Disconnect();
    pickedItem_ = nullptr;
    isItemPicked_ = false;
}

bool PlayerPicker::IsInclineValid() const {
    if (canDropInclined) return true;
    const eng::Vec3 up = move_ ? move_->Up() : transform()->up();
    const float len = up.Length();
    if (len <= 0.0f) return true;
    // Rounding can push the cosine slightly past 1, where acos gives NaN, hence the clamp. An up
    // of (0, 0.8, 0.6) has a cosine of 0.8, about 36.9 degrees, which passes a limit of 45; an
    // angle equal to the limit does not.
    const float cosA = std::clamp(eng::Dot(up, eng::Vec3::Up()) / len, -1.0f, 1.0f);
    return std::acos(cosA) * eng::mathf::kRad2Deg < inclineMaxAngle;
}

void PlayerPicker::FixedUpdate() {
    if (canDropInclined) return;
    const bool valid = IsInclineValid();
    // Listeners hear only of a change between valid and invalid, not of each physics step.
    if (valid == isCurInclineValid_) return;
    isCurInclineValid_ = valid;
    InclineChangeStateEvent.Emit();
}

bool PlayerPicker::CanDrop() const {
    return isItemPicked_ && pickedItem_ && IsInclineValid();
}

bool PlayerPicker::IsCarriedValid() const {
    Item* item = pickedItem_.Get();
    // The item may have become unusable or passed to another holder since the pick, so the local
    // flag alone is not enough.
    return item && item->IsUsable() && ItemHoldRegistry::GetCurHolder(item) == holder_;
}

bool PlayerPicker::TryDrop() {
    if (!CanDrop()) return false;
    if (!IsCarriedValid()) {
        LoseCarried();
        return false;
    }
    Item* item = pickedItem_.Get();
    // From here on the item's destruction must no longer count as losing a carried item.
    carriedDestroy_.Disconnect();
    item->Drop();
    OfferItem(item);
    ItemEvent.Emit(ItemEventType::DROP, item);
    ItemReleased.Emit(item, ItemReleaseResult::Dropped);
    ItemHoldRegistry::Release(item, holder_);
    ClearCarried();
    NearItemsUpdateEvent.Emit();
    // Comes last, so its listeners find the registry released and the hands empty, whereas
    // ItemEvent and ItemReleased above run while the item still counts as carried.
    ItemDropped.Emit(item);
    return true;
}

bool PlayerPicker::TryDropInStorage() {
    return TryDropInStorageSoft(NearStorage());
}

bool PlayerPicker::TryDropInStorageSoft(IStorage* storage) {
    if (!isItemPicked_ || !pickedItem_ || !storage) return false;
    if (!IsCarriedValid()) {
        LoseCarried();
        return false;
    }
    Item* item = pickedItem_.Get();
    // A refusal returns before anything here has changed, so the player goes on carrying the item.
    if (!storage->TryDeposit(item)) return false;
    carriedDestroy_.Disconnect();
    ItemEvent.Emit(ItemEventType::DEPOSIT, item);
    Tolmek::Input::FireQuestEvent(QuestEventType::AddItem);
    PlayerProgressionProcessor::ApplyExpGain(item->ExpPerUse());
    DropInHeapEvent.Emit(item);
    ItemHoldRegistry::Release(item, holder_);
    ItemReleased.Emit(item, ItemReleaseResult::Deposited);
    ClearCarried();
    // Waits until the experience has been read and the listeners have had the item, and until the
    // carrier no longer refers to it.
    item->Despawn();
    NearItemsUpdateEvent.Emit();
    return true;
}

// Holds the item without marking it as carried: isItemPicked_ stays false and no signal of this
// class is emitted directly. TryReleaseItemFromPickSlot is the counterpart, and TryDrop does not
// apply to such an item.
bool PlayerPicker::TryHoldItemInPickSlot(Item* item) {
    if (isItemPicked_ || !item || !ItemHoldRegistry::TryHold(item, holder_)) return false;
    item->Pick(SlotToPick());
    return true;
}

bool PlayerPicker::TryReleaseItemFromPickSlot(Item* item) {
    if (isItemPicked_ || !item || !item->IsUsable()) return false;
    if (ItemHoldRegistry::GetCurHolder(item) != holder_) return false;
    ItemHoldRegistry::Release(item, holder_);
    item->Drop();
    return true;
}

void PlayerPicker::LoseCarried() {
    Item* item = pickedItem_.Get();
    if (!item) {
        ClearCarried();
        return;
    }
    // Releases only a hold of its own, as the item may already belong to another holder.
    if (ItemHoldRegistry::GetCurHolder(item) == holder_) ItemHoldRegistry::Release(item, holder_);
    OnItemEvent(ItemEventType::LOST, item);
    ItemEvent.Emit(ItemEventType::LOST, item);
}

void PlayerPicker::OnItemEvent(ItemEventType type, Item* item) {
    if (!InItemMask(type, itemLostMask)) return;
    // Worked out before ClearCarried, which empties the reference that this compares with.
    const bool carried = item && pickedItem_.Get() == item;
    if (carried) ClearCarried();
    RemoveNearItem(item);
    if (carried) ItemReleased.Emit(item, ItemReleaseResult::Lost);
    NearItemsUpdateEvent.Emit();
}

// Lets go of the item without the incline check that TryDrop makes, so a steep slope cannot keep
// it in the hands. ItemEvent reports it as lost, while ItemReleased reports it as dropped.
void PlayerPicker::OnRespawn() {
    Item* item = pickedItem_.Get();
    if (!isItemPicked_ || !item) return;
    carriedDestroy_.Disconnect();
    item->Drop();
    ItemEvent.Emit(ItemEventType::LOST, item);
    ItemHoldRegistry::Release(item, holder_);
    ItemReleased.Emit(item, ItemReleaseResult::Dropped);
    ClearCarried();
    NearItemsUpdateEvent.Emit();
}
