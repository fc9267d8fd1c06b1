/*
 * Connects a scene object to a NavAgentMotor, which does the actual path following on the mesh.
 * Sync is the gate: it binds the motor to the current mesh of the agent's type, and the path calls
 * and state getters run it before they touch the motor. SystemStep then runs once per simulation
 * step: sync, detect a transform moved from outside, step the motor, write the result back. The
 * motor works with foot positions, while the transform sits `baseOffset` higher, so that offset is
 * subtracted on the way in and added on the way out.
 */
#include "engine/nav/nav_mesh_agent.hpp"

#include "engine/core/log.hpp"
#include "engine/nav/nav_agent_motor.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/nav/nav_text.hpp"
#include "engine/scene/game_object.hpp"

namespace eng {

namespace {

constexpr const char* kUnknownType =
    "NavMeshAgent on '{object}': unknown navigation agent type {id}";
constexpr const char* kNotPlaced =
    "NavMeshAgent on '{object}' is not close enough to the navigation mesh '{type}' to be placed";
constexpr const char* kNotOnMesh =
    "{operation}() can only be called on an active NavMeshAgent that is on a navigation mesh "
    "('{object}')";
// Squared distance, so the threshold is 0.0001 units: a shift of 0.001 gives 1e-6 and counts as a
// move, a shift of 0.00005 gives 2.5e-9 and does not.
constexpr float kMovedSqr = 1e-8f;

Vec3 Flat(Vec3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// NavAgentMotor, and unique_ptr needs the complete type to delete it.
NavMeshAgent::NavMeshAgent() : motor_(std::make_unique<NavAgentMotor>()) {}

NavMeshAgent::~NavMeshAgent() {
    NavSystem::Get().RemoveAgent(this);
}

void NavMeshAgent::OnEnable() {
    NavSystem::Get().AddAgent(this);
    // Forgetting the old binding makes the next Sync place the agent afresh, and clearing the
    // flags lets each problem be logged once more after enabling.
    boundType_ = -1;
    boundData_ = nullptr;
    placeTried_ = typeErrorLogged_ = placeWarned_ = false;
}

void NavMeshAgent::OnDisable() {
    NavSystem::Get().RemoveAgent(this);
    motor_->Unplace();
    boundType_ = -1;
    boundData_ = nullptr;
}

// With `updatePosition` off the transform does not follow the agent, so a placed motor holds the
// real position. Otherwise it comes from the transform: height 3 with a `baseOffset` of 0.5 gives
// a foot height of 2.5.
Vec3 NavMeshAgent::FootPosition() const {
    if (motor_->isOnNavMesh() && !updatePosition) return motor_->position();
    return transform()->position() - Vec3::Up() * baseOffset;
}

void NavMeshAgent::Sync() {
    NavSystem::Get().RebuildIfDirty();
    if (!isActiveAndEnabled()) return;
    if (!NavSettings::FindSettings(agentTypeID)) {
        if (!typeErrorLogged_)
            Log::Error(nav::Format(kUnknownType,
                                   {{"object", GetName()}, {"id", std::to_string(agentTypeID)}}));
        typeErrorLogged_ = true;
        if (motor_->isOnNavMesh()) motor_->Unplace();
        boundType_ = agentTypeID;
        boundData_ = nullptr;
        return;
    }
    typeErrorLogged_ = false;
    auto data = NavMesh::GetNavMeshData(agentTypeID);
    // A changed type or a different mesh object forces a new placement. `boundData_` is only
    // compared, never dereferenced, so it does not keep a replaced mesh alive.
    if (boundType_ != agentTypeID || boundData_ != data.get()) {
        if (boundType_ != agentTypeID) placeWarned_ = false;
        Place(data);
    } else if (data && !motor_->isOnNavMesh() &&
               (!placeTried_ || !ApproxEqual(FootPosition(), lastPlaceAttempt_))) {
        // An agent that found no mesh nearby tries again only after its foot position changes,
        // which spares a standing agent a search on every call.
        Place(data);
    }
}

void NavMeshAgent::Place(const std::shared_ptr<NavMeshData>& data) {
    // Path state and foot position are read before the motor is placed again, so the destination
    // can be requested anew on the new mesh. A path still pending counts as well.
    const bool hadPath = motor_->hasPath() || motor_->pathPending();
    const Vec3 dest = motor_->destination();
    const Vec3 foot = FootPosition();
    // The binding is recorded even if placing fails below; otherwise Sync would see a mismatch
    // each time and skip its check for movement.
    boundType_ = agentTypeID;
    boundData_ = data.get();
    placeTried_ = true;
    lastPlaceAttempt_ = foot;
    if (!data) {
        motor_->Unplace();
        return;
    }
    if (!motor_->Place(data, foot, areaMask)) {
        if (!placeWarned_)
            Log::Warning(
                nav::Format(kNotPlaced, {{"object", GetName()}, {"type", data->settings().name}}));
        placeWarned_ = true;
        return;
    }
    placeWarned_ = false;
    if (hadPath) motor_->SetDestination(dest, areaMask);
    WriteTransform(0.0f);
}

bool NavMeshAgent::CheckOnMesh(const char* operation) {
    Sync();
    if (isActiveAndEnabled() && motor_->isOnNavMesh()) return true;
    Log::Error(nav::Format(kNotOnMesh, {{"operation", operation}, {"object", GetName()}}));
    return false;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    return CheckOnMesh("SetDestination") && motor_->SetDestination(target, areaMask);
}

bool NavMeshAgent::SetPath(const NavMeshPath& p) {
    return CheckOnMesh("SetPath") && motor_->SetPath(p, areaMask);
}

void NavMeshAgent::ResetPath() {
    Sync();
    motor_->ResetPath();
}

bool NavMeshAgent::CalculatePath(Vec3 target, NavMeshPath& p) {
    Sync();
    p.ClearCorners();
    if (!isActiveAndEnabled() || !motor_->isOnNavMesh()) return false;
    return motor_->data()->CalculatePath(motor_->position(), target, areaMask, p);
}

bool NavMeshAgent::Warp(Vec3 position) {
    Sync();
    if (!isActiveAndEnabled()) return false;
    auto data = NavMesh::GetNavMeshData(agentTypeID);
    // The registry accepts meshes for any type id, so a mesh may exist without settings; Sync
    // treats such a type as unknown, and so does this.
    if (!data || !NavSettings::FindSettings(agentTypeID)) return false;
    // A motor already on the current mesh is warped; one that is not gets placed at the target, so
    // Warp can also rescue an agent that started too far from the mesh.
    const bool ok = motor_->data() == data ? motor_->Warp(position, areaMask)
                                           : motor_->Place(data, position, areaMask);
    if (!ok) return false;
    boundType_ = agentTypeID;
    boundData_ = data.get();
    WriteTransform(0.0f);
    return true;
}

void NavMeshAgent::Move(Vec3 offset) {
    Sync();
    motor_->Move(offset, areaMask);
    WriteTransform(0.0f);
}

void NavMeshAgent::CompleteOffMeshLink() {
    Sync();
    if (motor_->CompleteOffMeshLink()) WriteTransform(0.0f);
}

Vec3 NavMeshAgent::destination() {
    Sync();
    return motor_->isOnNavMesh() ? motor_->destination() : transform()->position();
}

float NavMeshAgent::remainingDistance() {
    Sync();
    return motor_->remainingDistance();
}

bool NavMeshAgent::pathPending() {
    Sync();
    return motor_->pathPending();
}

bool NavMeshAgent::hasPath() {
    Sync();
    return motor_->hasPath();
}

NavMeshPathStatus NavMeshAgent::pathStatus() {
    Sync();
    return motor_->pathStatus();
}

NavMeshPath NavMeshAgent::path() {
    Sync();
    return motor_->CurrentPath();
}

Vec3 NavMeshAgent::velocity() {
    Sync();
    return motor_->velocity();
}

void NavMeshAgent::SetVelocity(Vec3 v) {
    motor_->SetVelocity(v);
}

Vec3 NavMeshAgent::desiredVelocity() {
    Sync();
    return motor_->desiredVelocity();
}

Vec3 NavMeshAgent::steeringTarget() {
    Sync();
    return motor_->steeringTarget();
}

Vec3 NavMeshAgent::nextPosition() {
    Sync();
    return motor_->isOnNavMesh() ? motor_->position() + Vec3::Up() * baseOffset
                                 : transform()->position();
}

bool NavMeshAgent::isOnNavMesh() {
    Sync();
    return isActiveAndEnabled() && motor_->isOnNavMesh();
}

bool NavMeshAgent::isOnOffMeshLink() {
    Sync();
    return motor_->isOnOffMeshLink();
}

OffMeshLinkData NavMeshAgent::currentOffMeshLinkData() {
    Sync();
    return motor_->currentOffMeshLinkData();
}

void NavMeshAgent::SystemStep(float dt) {
    Sync();
    if (!motor_->isOnNavMesh()) return;
    // While the agent waits on a link, game code moves the transform and WriteTransform stays away
    // from it. The difference from `lastWritten_` is then expected and must not trigger a warp.
    const bool manualLink = motor_->isOnOffMeshLink() && !autoTraverseOffMeshLink;
    if (updatePosition && !manualLink &&
        (transform()->position() - lastWritten_).SqrLength() > kMovedSqr) {
        // Moved from outside: continue from the mesh point nearest the new place.
        const bool hadPath = motor_->hasPath() || motor_->pathPending();
        const Vec3 dest = motor_->destination();
        if (!motor_->Warp(transform()->position() - Vec3::Up() * baseOffset, areaMask)) {
            motor_->Unplace();
            // Recording the failed spot makes Sync wait until the object moves again before
            // another attempt.
            placeTried_ = true;
            lastPlaceAttempt_ = FootPosition();
            return;
        }
        if (hadPath) motor_->SetDestination(dest, areaMask);
    }
    // The public tuning fields are copied on each step, so a change to them takes effect with the
    // next step.
    NavAgentParams p;
    p.speed = speed;
    p.acceleration = acceleration;
    p.stoppingDistance = stoppingDistance;
    p.autoBraking = autoBraking;
    p.autoTraverseOffMeshLink = autoTraverseOffMeshLink;
    p.isStopped = isStopped;
    p.areaMask = areaMask;
    motor_->Step(dt, p);
    WriteTransform(dt);
}

// Callers outside the simulation step pass a `dt` of 0, which updates the position but leaves the
// rotation alone.
void NavMeshAgent::WriteTransform(float dt) {
    if (!motor_->isOnNavMesh() || (motor_->isOnOffMeshLink() && !autoTraverseOffMeshLink)) return;
    Transform* t = transform();
    if (updatePosition) {
        t->SetPosition(motor_->position() + Vec3::Up() * baseOffset);
        // Stores the value read back from the transform, since that is what SystemStep compares;
        // rounding inside the transform then does not look like an outside move.
        lastWritten_ = t->position();
    }
    const Vec3 v = Flat(motor_->velocity());
    // Below a horizontal speed of 0.001 the direction is too weak to face along. At 120 degrees
    // per second and a `dt` of 0.02 the turn is at most 2.4 degrees.
    if (updateRotation && dt > 0.0f && v.SqrLength() > 1e-6f)
        t->SetRotation(Quat::RotateTowards(t->rotation(), Quat::LookRotation(v.Normalized()),
                                           angularSpeed * dt));
}

}  // namespace eng
