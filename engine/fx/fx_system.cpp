/*
 * Advances the active particle systems each frame and drops their start counts at shutdown.
 */
#include "engine/fx/fx_system.hpp"

#include "engine/fx/particle_system.hpp"
#include "engine/time/time.hpp"

namespace eng {

FxSystem& FxSystem::Get() {
    static FxSystem s;
    return s;
}

void FxSystem::PreLateUpdate(float delta) {
    ParticleSystem::ForEach([delta](ParticleSystem& p) {
        if (p.isActiveAndEnabled()) p.Step(p.useUnscaledTime ? Time::unscaledDeltaTime() : delta);
    });
}

void FxSystem::Shutdown() {
    // The counts are static, so they would otherwise outlive the shutdown.
    ParticleSystem::ClearStarts();
}

}  // namespace eng
