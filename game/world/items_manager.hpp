#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/field_traits.hpp"
#include "game/contracts/items_contracts.hpp"
#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

struct ResourceAddedArgs;

// What the item world remembers across scenes and launches: the special collectibles still to be
// found, the special spawn points used, the golden cheeses taken, and the spawners' world-wide
// tuning. Its saved fields are those of the saved module "ItemsManager".
//
// Guarantees: a special kind's collection completes at most once per game (an entry once inactive
// stays so); a kind whose storage record is full completes as soon as a deposit or a load shows
// it. Emits `GoldCheeseChanged` when a spawner reports a cheese taken, and
// `SpecialItemCollectionCompleted` once per completed kind.
class ItemsManager : public ManagerSingleton<ItemsManager>,
                     public SaveableModule<Tolmek::SaveSystem::Modules::ItemsManagerSaveData>,
                     public IItemsSettings {
  public:
    using ItemType = ::ItemType;
    using SpecialItemState = Tolmek::SaveSystem::Modules::SpecialItemState;
    struct SpecialItemCollectionCompletedArgs {
        ItemType Type = ItemType::None;
    };

    ItemsManager();
    void Init();
    void OnSaveLoaded(bool success) override;
    void OnDestroy() override;

    bool IsSpecialItemActive(ItemType type) const;
    float ForestDisableRenderDistance() const override { return ForestDisableRenderDist; }
    SpecialItemState* FindSpecialItemState(ItemType type);
    // The kind's position in `specialItemsActiveState`, -1 without an entry: the index of its list
    // in `specialItemsUsingState`.
    int SpecialItemStateIndex(ItemType type) const;
    void CompleteSpecialItemCollection(ItemType type);
    void TryCompleteFullSpecialItemCollection(ItemType type);
    void RaiseGoldCheeseChanged() { GoldCheeseChanged.Emit(*this); }

    int InactiveGoldCheeseCount() const;
    int CurGoldCheese() const;
    int MaxGoldCheese() const { return _requiredGoldCheeseCount; }
    int RequiredGoldCheeseCount() const { return _requiredGoldCheeseCount; }
    bool IsGoldCheeseCompleted() const;
    int CurIceCheese() const;
    int MaxIceCheese() const { return static_cast<int>(iceCheeseState.size()); }
    bool IsAutoDepositBeforeHoleTeleport() const { return _autoDepositBeforeTeleport; }

    eng::Signal<ItemsManager&> GoldCheeseChanged;
    eng::Signal<ItemsManager&, const SpecialItemCollectionCompletedArgs&>
        SpecialItemCollectionCompleted;

    // Authored tuning.
    int _requiredGoldCheeseCount = 30;
    bool _autoDepositBeforeTeleport = true;
    float ForestDisableRenderDist = 60;
    int SpawnPointMaxPrior = 1;
    float unspawnRadius = 105;

  private:
    void OnResourceAdded(const ResourceAddedArgs& args);
    void OnDataLoaded();

    eng::ConnectionList connections_;
};

// Authored as {"type": <member name or number>, "state": <bool>}.
template <>
struct eng::FieldTraits<Tolmek::SaveSystem::Modules::SpecialItemState> {
    static const char* TypeName() { return "SpecialItemState"; }
    static bool Read(const Json& j, Tolmek::SaveSystem::Modules::SpecialItemState& out,
                     std::string& err);
    static Json Write(const Tolmek::SaveSystem::Modules::SpecialItemState& s) {
        return {{"type", static_cast<int>(s.type)}, {"state", s.state}};
    }
};
