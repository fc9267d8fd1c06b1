#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"

namespace eng {

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
// Local: particle positions are in the system's own space (the renderer applies its transform).
// World: positions are in world space, fixed where they were emitted.
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
// Sphere: anywhere in a ball of `shapeRadius`, flying outwards. Hemisphere: its upper half
// (local +Y). Cone: from a disc of `shapeRadius`, within `shapeAngle` degrees of local +Y.
enum class ParticleSystemShapeType { Sphere = 0, Hemisphere = 1, Cone = 2 };

// `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
};
void to_json(Json& j, const ParticleBurst& b);
void from_json(const Json& j, ParticleBurst& b);

// One live particle, as the renderer reads it.
struct Particle {
    Vec3 position;
    Vec3 velocity;
    float size = 1.0f;
    Color color;
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    // 0 at birth, 1 at death.
    float NormalizedAge() const {
        return startLifetime > 0 ? 1.0f - remainingLifetime / startLifetime : 1.0f;
    }
};

// Emits and simulates particles on the CPU; a renderer draws `particles()`. The particle system
// (FxSystem) steps every active one once per frame by game time (or real time with
// `useUnscaledTime`). A system plays for `duration` seconds per cycle, emitting `rateOverTime`
// per second plus its bursts, and repeats when `loop` is set; one that does not loop stops
// emitting at the end of the cycle and stops playing once its last particle has died. Never
// more than `maxParticles` live at once. Enabling it plays it when `playOnAwake` is set;
// disabling it stops and clears it. Every start of a stopped system is counted by its object's
// name over the whole run (`Starts`), so that a headless run can tell what was shown.
class ParticleSystem : public Component {
  public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Authored settings.
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();
    int maxParticles = 1000;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    float gravityModifier = 0.0f;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float shapeAngle = 25.0f;
    float shapeRadius = 1.0f;
    bool useUnscaledTime = false;
    uint32_t randomSeed = 0;  // 0: a seed of its own

    // With children, the call applies to every particle system in this object's hierarchy.
    // Play starts a stopped system from the beginning and resumes a paused one.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    // Still emitting (or paused before the end of its emission), or particles left.
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Particle system: advances by `dt` seconds.
    void Step(float dt);

    void OnEnable() override;
    void OnDisable() override;

    static void ForEach(const std::function<void(ParticleSystem&)>& fn);
    // Object name to the times a system there started from stopped.
    static const std::map<std::string, int>& Starts();
    static void ClearStarts();

  private:
    enum class State { Stopped, Playing, Paused };
    std::vector<ParticleSystem*> Targets(bool withChildren, bool includeInactive) const;
    void Simulate(float dt);
    void EmitOverTime(float dt);
    void EmitOne();
    void ShapeSample(Vec3& position, Vec3& direction);

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;
    Random random_;
    std::vector<Particle> particles_;
};

}  // namespace eng
