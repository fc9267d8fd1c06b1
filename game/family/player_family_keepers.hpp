#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

class IWifeBehaviour;
namespace eng {
class Collider;
class GameObject;
}  // namespace eng

// Notices a candidate spouse in reach of the player's trigger and takes her as the spouse: the
// spouse's share of the family satiety arrives full, the family lives on the player's side, and
// it emits `GetWifeEvent` then `HaveNearWifeEvent`, fires the quest event `GetSpouse` and the
// achievement `Marriage`, and asks for a save with cloud upload.
class PlayerWifeKeeper : public eng::Component {
  public:
    eng::Signal<> GetWifeEvent;
    eng::Signal<> HaveNearWifeEvent;

    void OnMessage(const std::string& name) override;
    void Init();
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

    bool HaveNearWife() const { return nearWife_ != nullptr; }
    bool IsCanGetWife() const;
    bool TryGetWife();
    bool TryGetWifeForCheat();

  private:
    IWifeBehaviour* CandidateOf(eng::Collider* other) const;
    void TakeWife();

    IWifeBehaviour* nearWife_ = nullptr;
    eng::Ref<eng::GameObject> nearWifeObj_;
    int wifeLayer_ = -1;
};

// Makes a child, or replaces the oldest adult child by a new one. A made child costs the food of
// the make-child conditions, spent before the child exists: without the food there is no child.
// Emits `MakeChildEvent` and fires the quest event `MakeChild` and the achievement `Genes` for
// every child made or replaced; a replacement spends no food.
class PlayerChildKeeper : public eng::Component {
  public:
    eng::Signal<> MakeChildEvent;

    bool CanHaveChild() const;
    bool CanMakeChild() const { return CanHaveChild(); }
    bool TryMakeChild();
    bool TryReplaceChild();

  private:
    void NotifyChildMade();
};
