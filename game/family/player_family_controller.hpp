#pragma once

#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "game/kinds/domain_kinds.hpp"

class AIBrain;
class ChildFollower;
class DamageTaker;
class FamilyFollower;
class Food;
class PlayerEater;
class WifeFollower;

// Connects the player with the family: keeps the lists of the spouse and child followers as the
// family spawner announces them (emitting `FamilyFollowersChanged` and forwarding each
// follower's change of state as `FollowerChangeStateEvent`), relocates them on a major location
// change, drains the family satiety every frame while the family
// has a maximum, keeps the family's side of the world equal to the player's, and credits kills
// and follower meals. A kill is credited once whoever reports it (experience, the growing
// child's growth, then `EnemyKilled`); a meal adds its satiety and its experience divided by
// `familyFoodExpDivider`. When the growing child becomes adult it fires the achievement
// `ResponsibleParents`; `FollowerChangeStateEvent` follows every stage change.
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

  private:
    void OnLocationChanged(LocationType previous, LocationType current);
    void OnChildStageChanged();
    void SubscribeToSpawner();
    void Track(FamilyFollower* follower);
    void OnFollowerKill(DamageTaker& victim);
    std::vector<FamilyFollower*> EatersThatCanEat() const;

    PlayerEater* eater_ = nullptr;

    WifeFollower* wifeFollower_ = nullptr;
    std::vector<ChildFollower*> childFollowers_;
    eng::ConnectionList followerConnections_;

    bool initialized_ = false;
    eng::ConnectionList connections_;
};
