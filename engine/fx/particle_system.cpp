/*
 * Emits, moves and expires particles on the CPU. Each system is in a static list from construction
 * to destruction, and the frame update reaches it through ForEach and Step. Play, Pause and Stop
 * change the state, while a separate emitting flag records whether the current run still produces
 * particles. Step moves the existing particles, emits new ones, and returns a playing system to
 * Stopped when emission has ended and none are left.
 */
#include "engine/fx/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"

namespace eng {
namespace {
constexpr float kGravity = 9.81f;
constexpr float kMinDuration = 0.01f;

// Holds raw, non-owning pointers; the constructor and destructor keep it in step with the living
// systems.
std::vector<ParticleSystem*>& Systems() {
    static std::vector<ParticleSystem*> v;
    return v;
}

std::map<std::string, int>& StartCounts() {
    static std::map<std::string, int> counts;
    return counts;
}
}  // namespace

void to_json(Json& j, const ParticleBurst& b) {
    j = Json{{"time", b.time}, {"count", b.count}};
}
void from_json(const Json& j, ParticleBurst& b) {
    b.time = j.value("time", 0.0f);
    b.count = j.value("count", 10);
}

// Deriving the seed from the instance id gives systems different sequences until a nonzero
// randomSeed replaces it.
ParticleSystem::ParticleSystem() : random_(GetInstanceID() * 0x9E3779B97F4A7C15ull + 1) {
    Systems().push_back(this);
}
ParticleSystem::~ParticleSystem() {
    std::erase(Systems(), this);
}

void ParticleSystem::ForEach(const std::function<void(ParticleSystem&)>& fn) {
    // Iterates over a copy, so fn may create systems without invalidating the loop. Those in the
    // copy must stay alive until the loop reaches them.
    auto snapshot = Systems();
    for (ParticleSystem* s : snapshot)
        fn(*s);
}

const std::map<std::string, int>& ParticleSystem::Starts() {
    return StartCounts();
}

void ParticleSystem::ClearStarts() {
    StartCounts().clear();
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren,
                                                     bool includeInactive) const {
    auto* self = const_cast<ParticleSystem*>(this);
    if (!withChildren || !gameObject()) return {self};
    auto all = gameObject()->GetComponentsInChildren<ParticleSystem>(includeInactive);
    // The search can leave out this system, for example when it is inactive, but a call must still
    // act on the system it was made on.
    if (std::find(all.begin(), all.end(), self) == all.end()) all.insert(all.begin(), self);
    return all;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* s : Targets(withChildren, false)) {
        if (s->state_ == State::Playing) continue;
        // Only a start from Stopped rewinds the clock and is counted; a paused system resumes
        // where it was.
        if (s->state_ == State::Stopped) {
            ++StartCounts()[s->GetName()];
            s->time_ = 0.0f;
            s->emitCarry_ = 0.0f;
            s->emitting_ = true;
            // Reseeding makes each start repeat the same random sequence; 0 lets the generator run
            // on.
            if (s->randomSeed != 0) s->random_.Seed(s->randomSeed);
        }
        s->state_ = State::Playing;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
    for (ParticleSystem* s : Targets(withChildren, true)) {
        s->state_ = State::Stopped;
        s->emitting_ = false;
        s->time_ = 0.0f;
        // Without clearing, the remaining particles live on, because Step still simulates a
        // stopped system.
        if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear) s->particles_.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* s : Targets(withChildren, true))
        if (s->state_ == State::Playing) s->state_ = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* s : Targets(withChildren, true))
        s->particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    // A stopped system is still alive while old particles remain.
    for (ParticleSystem* s : Targets(withChildren, false))
        if ((s->state_ != State::Stopped && s->emitting_) || !s->particles_.empty()) return true;
    return false;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // Leaves the system Stopped and empty, so Play on the next enable is a fresh start.
    Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Step(float dt) {
    // Written as a negation so that a NaN dt is rejected along with zero and negative ones.
    if (state_ == State::Paused || !(dt > 0.0f)) return;
    // Runs before emission, so new particles are not aged or moved in the frame they are born.
    Simulate(dt);
    if (state_ == State::Playing && emitting_) EmitOverTime(dt);
    if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::Simulate(float dt) {
    Vec3 gravity = Vec3::Down() * (kGravity * gravityModifier);
    // Local particles are stored in the transform's space, so world-down gravity has to be turned
    // into it.
    if (simulationSpace == ParticleSystemSimulationSpace::Local && transform())
        gravity = transform()->InverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        // Velocity changes before position, so gravity counts within the same step: from rest, 0.1
        // s at 9.81 gives -0.981 and moves the particle -0.0981.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

// Emission of one frame, cycle by cycle: the rate over the time spent inside the cycle and
// every burst whose time falls in [cycle time before, cycle time after).
void ParticleSystem::EmitOverTime(float dt) {
    // The lower bound keeps the loop finite: with a zero duration, span would be 0 and remaining
    // would never shrink.
    const float cycle = std::max(duration, kMinDuration);
    float remaining = dt;
    while (remaining > 0.0f && emitting_) {
        const float from = time_;
        const float span = std::min(remaining, cycle - from);
        const float to = from + span;
        // Keeps the fraction between frames. A rate of 10 with steps of 0.016 adds 0.16 each time;
        // the seventh reaches 1.12, emits one and keeps 0.12.
        emitCarry_ += std::max(0.0f, rateOverTime) * span;
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        // The half-open interval makes a burst on a frame boundary fire in the later step only,
        // not twice.
        for (const ParticleBurst& b : bursts)
            if (b.time >= from && b.time < to) Emit(b.count);
        time_ = to;
        remaining -= span;
        if (time_ >= cycle) {
            // Leftover time runs into the next cycle. With duration 1 and dt 2.5 from the start,
            // the spans are 1, 1 and 0.5, and a burst at 0 fires three times.
            if (loop) {
                time_ = 0.0f;
            } else {
                time_ = cycle;
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::ShapeSample(Vec3& position, Vec3& direction) {
    const float radius = std::max(0.0f, shapeRadius);
    switch (shapeType) {
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere: {
            Vec3 p = random_.InsideUnitSphere();
            // Folding the lower half upwards keeps the distribution even without further draws.
            if (shapeType == ParticleSystemShapeType::Hemisphere) p.y = std::fabs(p.y);
            // A sample at the centre has no outward direction, so it goes up.
            direction = p.SqrLength() > 1e-8f ? p.Normalized() : Vec3::Up();
            position = p * radius;
            break;
        }
        case ParticleSystemShapeType::Cone: {
            Vec2 disc = random_.InsideUnitCircle();
            position = Vec3{disc.x, 0.0f, disc.y} * radius;
            const float maxAngle = std::clamp(shapeAngle, 0.0f, 90.0f) * mathf::kDeg2Rad;
            // The square root favours wider angles, where the ring is larger, so directions do not
            // crowd around the Y axis.
            const float angle = maxAngle * std::sqrt(random_.Value());
            const float around = random_.Value() * 2.0f * mathf::kPi;
            direction = {std::sin(angle) * std::cos(around), std::cos(angle),
                         std::sin(angle) * std::sin(around)};
            break;
        }
    }
}

void ParticleSystem::EmitOne() {
    // Particles over the limit are dropped, not postponed, since EmitOverTime has already deducted
    // them from emitCarry_.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    Vec3 dir;
    ShapeSample(p.position, dir);
    // World particles are placed once at birth, so moving the transform later leaves them behind.
    if (simulationSpace == ParticleSystemSimulationSpace::World && transform()) {
        p.position = transform()->TransformPoint(p.position);
        dir = transform()->TransformDirection(dir);
    }
    p.velocity = dir * startSpeed;
    p.size = startSize;
    p.color = startColor;
    // The minimum keeps a zero or negative setting from creating particles that have already
    // expired.
    p.startLifetime = p.remainingLifetime = std::max(startLifetime, 1e-3f);
    particles_.push_back(p);
}

}  // namespace eng
