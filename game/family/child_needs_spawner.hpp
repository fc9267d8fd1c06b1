#pragma once

#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "game/foundation/timer.hpp"
#include "game/kinds/domain_kinds.hpp"

// The need of one growing child: drawn from the needs its side of the world offers, replaced
// every `childNeedChangeInterval` seconds while unmet, and, once met, absent for
// `childNeedSatisfactionCooldown` seconds. A record bound with a need keeps it for a full
// interval, so a saved need survives the scene load. Emits `ChangeChildNeedEvent` whenever the
// need changes or is met.
class ChildNeedsSpawner : public eng::Component {
  public:
    eng::Signal<> ChangeChildNeedEvent;

    void Bind(int childId);
    void Initialize();
    void Update() override;
    void OnDestroy() override;

    bool EnsureNeed(bool ignoreCooldown);
    bool ChangeNeed(ChildNeed excluded);
    void RefreshNeedIfInvalid();
    ChildNeed CurNeed() const;
    int ChildStageLvl() const;
    float TimeLeft() const { return changeTimer_.TimeLeft(); }
    // The seed of the need draws.
    void SetRandomSeed(uint64_t seed) { random_.Seed(seed); }

  private:
    bool IsGrowing() const;
    void SetNeed(ChildNeed need);
    ChildNeed AvailableNeedMask() const;
    ChildNeed ChooseNeed(int mask);

    int childId_ = -1;
    Tolmek::Timer changeTimer_{0, 0};
    bool isInitialized_ = false;
    eng::Connection satisfied_;
    eng::Random random_{0x0eedull};
};
