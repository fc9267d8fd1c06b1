#pragma once

#include "engine/loop/engine_system.hpp"

namespace eng {

// Steps every active and enabled particle system once per frame, after the components' Update
// and the animators, by the game delta (real time for systems with `useUnscaledTime`).
class FxSystem : public EngineSystem {
  public:
    static FxSystem& Get();
    SystemId id() const override { return SystemId::Particles; }
    void PreLateUpdate(float delta) override;
    void Shutdown() override;
};

}  // namespace eng
