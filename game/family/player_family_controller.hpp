#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/domain_kinds.hpp"

class AIBrain;
class ChildFollower;
class DamageTaker;
class FamilyFollower;
class Food;
class IItemHolder;
class IStorage;
class Item;
class PlayerEater;
class PlayerPicker;
class PlayerRuiner;
class WifeFollower;

// Connects the player with the family: keeps the lists of the spouse and child followers as the
// family spawner announces them (emitting `FamilyFollowersChanged` and forwarding each
// follower's change of state as `FollowerChangeStateEvent`), relocates them on a major location
// change, drains the family satiety every frame while the family
// has a maximum, keeps the family's side of the world equal to the player's, and credits kills
// and follower meals. A kill is credited once whoever reports it (experience, the growing
// child's growth, then `EnemyKilled`); a meal adds its satiety and its experience divided by
// `familyFoodExpDivider`. When the growing child becomes adult it fires the achievement
// `ResponsibleParents`; `FollowerChangeStateEvent` follows every stage change. It keeps the
// picked-items registry (at most one entry per holder, the player's brain or a follower; stale
// entries pruned before each add and drop; `PickedItemsChanged` once per change), sends the
// nearest free follower to carry what the player cannot pick, and deposits the followers' items
// into the hole's storage as soon as one is in reach inside a hole room.
class PlayerFamilyController : public eng::Component {
  public:
    enum class PlayerKillSource : int { Player = 0, Family = 1 };
    struct EnemyKilledArgs {
        AIBrain* aiBrain = nullptr;
        PlayerKillSource Source = PlayerKillSource::Player;
    };

    static constexpr float kDefaultFoodExpDivider = 2;
    float familyFoodExpDivider = kDefaultFoodExpDivider;

    static eng::Signal<PlayerFamilyController&, const EnemyKilledArgs&>& EnemyKilled();
    eng::Signal<> FollowerChangeStateEvent;
    eng::Signal<DamageTaker&> FollowerKillEnemyEvent;
    eng::Signal<> FamilyFollowersChanged;

    void OnMessage(const std::string& name) override;
    void Init();
    void Update() override;
    void OnDestroy() override;

    // Credits the death of `victim`; false when it was credited before or is no creature.
    bool CreditKill(DamageTaker& victim, PlayerKillSource source);
    // A follower finished a meal worth `satietyPerEat` satiety and `expPerUse` experience.
    void CreditMeal(float satietyPerEat, float expPerUse);
    // One frame of the family satiety's drain.
    void DrainFamilySatiety(float dt);

    WifeFollower* Wife() const { return wifeFollower_; }
    const std::vector<ChildFollower*>& Children() const { return childFollowers_; }
    bool HasWifeFollower() const { return wifeFollower_ != nullptr; }
    int ChildFollowerCount() const { return static_cast<int>(childFollowers_.size()); }
    bool HasAnyFamilyFollower() const { return HasWifeFollower() || ChildFollowerCount() > 0; }
    void RelocateFollowersToFollowPos();

    // Feeding: a food in the player's reach goes to a child that needs it, else to a follower
    // drawn at random; emits `FollowerEatEvent` when the meal starts.
    bool CanMakeEat() const;
    bool TryMakeEat();
    bool IsFoodOccupiedByFamily(const Food* food) const;
    eng::Signal<Food*> FollowerEatEvent;
    eng::Signal<DamageTaker&> FollowerHitEnemyEvent;
    bool IsAnyChildNeedFood(ItemType type) const;
    ChildFollower* GetChildNeedEatFollower(ItemType type) const;

    // Drinking: every child that can drink, then the spouse, gets its own spot at the water in
    // the player's reach.
    bool HasAnyChildWaterNeed() const;
    bool CanMakeDrink() const;
    bool TryMakeDrink();

    // Ruining and calling go to the first child able to, else the spouse.
    bool CanMakeRuin() const;
    bool TryMakeRuin();
    bool CanCall() const;
    bool TryCall(std::function<void()> endAction);

    // Carrying and dropping.
    struct PickedItemEntry {
        Item* item = nullptr;
        IItemHolder* holder = nullptr;
    };
    const std::vector<PickedItemEntry>& PickedItems() const { return pickedItems_; }
    eng::Signal<> PickedItemsChanged;
    int CarryChildFollowerCount() const;
    bool CanPickByPlayerOrFamily() const;
    bool TryPickByPlayerOrFamily();
    bool TryMakeCarry();
    FamilyFollower* GetCarryFollower(Item* item) const;
    bool TryDropPickedItem(Item* item, IItemHolder* holder);
    bool TryDropLastCarriedItem();
    bool IsCarryAutoDepositPending() const { return isCarryAutoDepositPending_; }
    // The hole's storage building: the first storage of the scene, looked up once.
    IStorage* HoleStorage();

  private:
    void OnLocationChanged(LocationType previous, LocationType current);
    void OnChildStageChanged();
    void SubscribeToSpawner();
    void Track(FamilyFollower* follower);
    void OnFollowerKill(DamageTaker& victim);
    std::vector<FamilyFollower*> EatersThatCanEat() const;
    FamilyFollower* RandomEater() const;
    bool TryHeapMeal(FamilyFollower* eater, bool childNeedOnly);
    FamilyFollower* FirstAble(const std::function<bool(FamilyFollower*)>& able) const;
    std::vector<FamilyFollower*> AllFollowers() const;
    bool IsFollower(const IItemHolder* holder) const;
    void SubscribeToPicker();
    void TrackCarry(FamilyFollower* follower);
    void Forget(FamilyFollower* follower);
    bool IsEntryValid(const PickedItemEntry& entry) const;
    void RemoveStaleEntries();
    void AddEntry(Item* item, IItemHolder* holder);
    void RemoveEntry(Item* item, IItemHolder* holder);
    void OnCarriedItemPicked(FamilyFollower& follower, Item* item);
    void TryAutoDeposit();
    bool AnyFollowerCarries() const;
    void OnPlayerDeathStarted();

    PlayerEater* eater_ = nullptr;
    PlayerPicker* picker_ = nullptr;
    PlayerRuiner* ruiner_ = nullptr;
    eng::Ref<eng::Component> holeStorage_;
    bool holeStorageLooked_ = false;
    std::vector<PickedItemEntry> pickedItems_;
    std::vector<FamilyFollower*> carryHistory_;
    bool isCarryAutoDepositPending_ = false;

    WifeFollower* wifeFollower_ = nullptr;
    std::vector<ChildFollower*> childFollowers_;
    eng::ConnectionList followerConnections_;

    bool initialized_ = false;
    eng::ConnectionList connections_;
};
