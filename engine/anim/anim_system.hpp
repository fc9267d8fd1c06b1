#pragma once

#include "engine/loop/engine_system.hpp"

namespace eng {

// Advances every active and enabled animator once per frame, after the components' Update and
// the routines, by the game delta (or the unscaled delta for animators in UnscaledTime mode).
// Each animator writes its states' clip poses onto its model's parts in the same pass.
// An exception thrown by a state behaviour is logged and ends only that animator's update.
class AnimSystem : public EngineSystem {
  public:
    static AnimSystem& Get();
    SystemId id() const override { return SystemId::Animation; }
    void PreLateUpdate(float delta) override;
    void Shutdown() override;
};

}  // namespace eng
