/*
 * Binds the authored settings of ParticleSystem to string names in the component registry, then
 * hands the shared FxSystem instance to the frame loop.
 */
#include "engine/fx/register.hpp"

#include "engine/fx/fx_system.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/scene/component_registry.hpp"

namespace eng {

void RegisterFxComponents() {
    // Only authored settings are bound; running state such as the particle list and the cycle time
    // has no entry.
    ComponentRegistry::Get()
        .Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("shapeType", &ParticleSystem::shapeType)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("randomSeed", &ParticleSystem::randomSeed);
    // RegisterSystem ignores a pointer it already holds, so a repeated call does not step the
    // particles twice a frame.
    RegisterSystem(&FxSystem::Get());
}

}  // namespace eng
