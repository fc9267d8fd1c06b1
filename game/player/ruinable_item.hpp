#pragma once

#include <cstdint>
#include <functional>

#include "engine/routine/routines.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/damage_taker.hpp"

namespace eng {
class Collider;
}

// The kinds of ruinable objects, as bits so that kinds can be grouped in masks.
enum class RuinItemType : int32_t {
    None = 0,
    RuinItem1 = 1,
    RuinItem2 = 2,
    RuinItem3 = 4,
    RuinItem4 = 8,
    RuinItem5 = 16,
    RuinItem6 = 32,
};

// A world object the mouse (or a follower) can gnaw to pieces. Ruining takes a duration counted
// in physics steps, during which the object's collider is off; a cancelled ruining enables it
// again and gives nothing. On completion the success callback runs once, then the intact look is
// hidden, the ruined look shown, the collider enabled again, and after `ruinedUnspawnInterval`
// seconds of game time the whole object is deactivated. An object already ruined cannot be
// ruined again until a respawn makes it intact.
class RuinItem : public eng::Component, public IRespawnable {
  public:
    using SuccessCallback = std::function<void(RuinItem&)>;

    // Authored.
    RuinItemType type = RuinItemType::None;
    float expPerRuin = 0.0f;
    float healthPerRuin = 0.0f;
    float satietyPerRuin = 0.0f;
    float ruinedUnspawnInterval = 15.0f;
    eng::Ref<eng::GameObject> GoodObj;
    eng::Ref<eng::GameObject> RuinedObj;
    eng::Ref<eng::Collider> Col;

    RuinItemType Type() const { return type; }
    float ExpPerRuin() const { return expPerRuin; }
    float HealthPerRuin() const { return healthPerRuin; }
    float SatietyPerRuin() const { return satietyPerRuin; }
    bool isRuined() const { return isRuined_; }
    void SetIsRuined(bool value) { isRuined_ = value; }
    bool IsStopped() const { return isStopped_; }
    // A ruining is under way on this object.
    bool IsBeingRuined() const { return ruining_.IsRunning(); }

    // Starts gnawing the object for `duration` seconds of physics steps.
    void Ruining(float duration, SuccessCallback onSuccess);
    // Cancels a running ruining: the collider is on again and nothing is granted.
    void UndoRuining();
    void OnRespawn() override;
    void Despawn();

  private:
    eng::Task<void> RuiningRoutine(float duration, SuccessCallback onSuccess);
    void SetCollider(bool enabled);
    void ShowLooks(bool ruined);

    bool isRuined_ = false;
    bool isStopped_ = false;
    eng::RoutineHandle ruining_;
};
