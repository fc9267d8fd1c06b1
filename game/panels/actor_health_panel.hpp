#pragma once

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

class DamageTaker;
namespace Tolmek::UI {
class Bar;
}

// A health bar bound to one damage taker: set at once when bound or enabled, animated on every
// damage and restoration. Binding a bound bar logs kRebindError and rebinds it.
class ActorHealthPanel : public eng::Component {
  public:
    static constexpr const char* kRebindError =
        "ActorHealthPanel не может быть инициализирован повторно";

    // Authored; the first bar among the children when not set.
    eng::Ref<Tolmek::UI::Bar> bar;

    void Spawn(DamageTaker* damageTaker);
    void Unspawn();
    DamageTaker* Bound() const { return damageTaker_.Get(); }
    Tolmek::UI::Bar* Bar();

    void OnEnable() override;
    void OnDestroy() override { Unspawn(); }

  private:
    void SetInstantly();
    eng::Ref<DamageTaker> damageTaker_;
    bool bound_ = false;
    eng::Connection damaged_, restored_;
};
