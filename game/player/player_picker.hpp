#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/items/item_holder.hpp"
#include "game/items/item_user.hpp"

class IStorage;
class Item;
class PlayerMove;
namespace eng {
class Transform;
}

// Knows the items within the player's pick trigger, picks one into the mouth slot, carries it,
// drops it and delivers it into a storage. It holds items under the player's brain (the eater
// holds its foods under the same identity; a carrier without a brain holds them itself), so an
// item is in the player's mouth exactly while the hold registry names that holder. Every operation
// answers false instead of failing; an item that vanishes while carried is reported as lost, never
// as dropped. Emits `ItemEvent` (PICK, DROP, DEPOSIT, LOST) to the player's other item users, then
// `ItemPicked`, `ItemReleased`, `ItemDropped`, `NearItemsUpdateEvent`, `NearStorageEvent` and
// `InclineChangeStateEvent` after the state they report has changed.
class PlayerPicker : public eng::Component,
                     public IItemUser,
                     public IItemHolder,
                     public IRespawnable {
  public:
    using Filter = std::function<bool(Item*)>;

    // Authored.
    bool canDropInclined = true;
    float inclineMaxAngle = 10.0f;
    eng::Ref<eng::Transform> slotToPick;
    std::vector<std::string> itemLayers{"Item"};
    int32_t itemLostMask = WorldMasks::pickerItemLostMask;

    Item* PickedItem() const { return pickedItem_.Get(); }
    bool IsItemPicked() const { return isItemPicked_; }
    bool HaveNearItems() const { return haveNearItems_; }
    IStorage* NearStorage() const;
    eng::Transform* SlotToPick() const;
    const std::vector<eng::Ref<Item>>& NearItems() const { return nearItems_; }
    // The identity under which the player holds its items: the player's brain.
    IItemHolder* Holder() const { return holder_; }

    void OnMessage(const std::string& message) override;
    void Init();
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerStay(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

    bool CanHoldItem(Item* item) const;
    bool CanPick() const;
    Item* GetItemToPick(const Filter& filter = {}) const;
    Item* TryGetNearestItem() const;
    bool TryPick(const Filter& filter = {});
    bool CanDrop() const;
    bool TryDrop();
    bool TryDropInStorage();
    bool TryDropInStorageSoft(IStorage* storage);
    bool TryHoldItemInPickSlot(Item* item);
    bool TryReleaseItemFromPickSlot(Item* item);
    bool IsInclineValid() const;
    void OnItemEvent(ItemEventType type, Item* item) override;
    void OnRespawn() override;
    // The "picker" section of the state snapshot: the carried item, the items and storage in
    // reach.
    eng::Json StateSection() const;

    eng::Signal<Item*> ItemPicked;
    eng::Signal<Item*, ItemReleaseResult> ItemReleased;
    eng::Signal<Item*> ItemDropped;
    eng::Signal<> NearItemsUpdateEvent;
    eng::Signal<IStorage*> NearStorageEvent;
    eng::Signal<> InclineChangeStateEvent;
    eng::Signal<Item*> DropInHeapEvent;

  private:
    void OfferItem(Item* item);
    void RemoveNearItem(Item* item);
    void RefreshHaveNearItems();
    bool IsCarriedValid() const;
    void LoseCarried();
    void WatchCarried(Item* item);
    void ClearCarried();
    bool OnItemLayer(const eng::Collider* other) const;

    eng::Ref<Item> pickedItem_;
    bool isItemPicked_ = false;
    bool haveNearItems_ = false;
    bool isCurInclineValid_ = false;
    bool initialized_ = false;
    int32_t itemsLayerMask_ = 0;
    int storageLayer_ = -1;
    eng::Ref<eng::Component> nearStorage_;
    PlayerMove* move_ = nullptr;
    IItemHolder* holder_ = this;
    std::vector<eng::Ref<Item>> nearItems_;
    eng::Connection carriedDestroy_;
};
