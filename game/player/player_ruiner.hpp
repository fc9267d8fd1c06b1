#pragma once

#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"

namespace eng {
class Animator;
class Collider;
}  // namespace eng
class DamageTaker;
class PlayerEater;
class RuinItem;

// The player's side of ruining. Keeps the intact ruinable objects within reach, in the order
// they came: an object whose collider on the "RuinItem" layer enters the player's trigger is
// added, one that leaves is removed. TryRuin gnaws the first of them for `ruinDuration` seconds
// of physics steps (the animator's "isRuining" is on meanwhile); on completion the player gains
// the object's experience and the `Ruining` quest event is fired. TryUndoRuin cancels it and puts
// the object back at the end of the list. TryGetRuinItem hands the first object to the family.
// Emits NearRuinItemEvent whenever the list changes or an object is taken from it.
class PlayerRuiner : public eng::Component {
  public:
    static constexpr const char* kRuiningParameter = "isRuining";

    // Authored.
    float ruinDuration = 2.0f;

    eng::Signal<> NearRuinItemEvent;

    void OnMessage(const std::string& name) override;
    void Init();
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
    void OnDestroy() override;

    bool HaveNearRuinItems() const { return !nearItems_.empty(); }
    bool CanGetRuinItem() const { return HaveNearRuinItems(); }
    bool CanRuin() const { return HaveNearRuinItems() && !isRuining_; }
    float RuinDuration() const { return ruinDuration; }
    bool IsRuining() const { return isRuining_; }
    RuinItem* CurRuiningItem() const { return curRuiningItem_.Get(); }
    std::vector<RuinItem*> NearItems() const;

    void AddNearItem(RuinItem* item);
    void RemoveNearItem(RuinItem* item);
    bool TryRuin();
    bool TryUndoRuin();
    RuinItem* TryGetRuinItem();

    // The "ruining" section of the state snapshot: the player's ruining, the objects in reach
    // and the state of every ruinable object of the scene.
    eng::Json StateSection() const;

  private:
    eng::Task<void> RuiningRoutine(RuinItem* item);
    static void RuinSuccess(RuinItem& item);
    RuinItem* RuinItemOf(eng::Collider* other) const;
    void SetAnimatorRuining(bool value);
    RuinItem* TakeFirst();

    eng::Animator* animator_ = nullptr;
    PlayerEater* playerEater_ = nullptr;
    DamageTaker* playerDamageTaker_ = nullptr;
    int ruinItemLayer_ = -1;
    bool initialized_ = false;
    bool isRuining_ = false;
    eng::Ref<RuinItem> curRuiningItem_;
    std::vector<eng::Ref<RuinItem>> nearItems_;
};
