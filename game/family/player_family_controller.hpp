#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "game/kinds/domain_kinds.hpp"

class AIBrain;
class DamageTaker;

// Connects the player with the family: drains the family satiety every frame while the family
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

    bool CanMakeEat() const { return false; }
    bool TryMakeEat() { return CanMakeEat(); }

  private:
    void OnLocationChanged(LocationType previous, LocationType current);
    void OnChildStageChanged();

    bool initialized_ = false;
    eng::ConnectionList connections_;
};
