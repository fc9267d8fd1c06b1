/*
 * Drives a point over a Detour mesh through a path corridor, which holds the polygons, the surface
 * position and the target. Place or Warp puts the agent on the mesh, Plan fills the corridor, and
 * each Step then either advances a link crossing or finds the next corners, picks a desired
 * velocity and integrates it. pos_ mirrors the corridor's position except during a crossing, when
 * the corridor already stands at the far end. The filter left by the latest Filter call is shared
 * by the corner searches and steps that follow.
 */
#include "engine/nav/nav_agent_motor.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace eng {

namespace {

Vec3 Flat(Vec3 v) {
    return {v.x, 0.0f, v.z};
}
float Dist2D(Vec3 a, Vec3 b) {
    return Flat(a - b).Length();
}

// One buffer per thread: the next plan on the same thread overwrites it, so Plan copies the
// polygons into its corridor before returning.
dtPolyRef* PlanBuffer() {
    thread_local dtPolyRef polys[NavMeshData::kMaxPathPolys];
    return polys;
}

}  // namespace

NavAgentMotor::NavAgentMotor() : corridor_(std::make_unique<dtPathCorridor>()) {
    corridor_->init(capacity_);
}

// Doubles the capacity until it fits, up to kMaxPathPolys: from 32, a need of 57 gives 64. The
// path, position and target carry over, so callers may grow the corridor in the middle of a path.
void NavAgentMotor::Reserve(int polys) {
    if (polys <= capacity_ || capacity_ >= NavMeshData::kMaxPathPolys) return;
    int capacity = capacity_;
    while (capacity < polys)
        capacity *= 2;
    capacity_ = std::min(capacity, NavMeshData::kMaxPathPolys);
    const int n = corridor_->getPathCount();
    const std::vector<dtPolyRef> path(corridor_->getPath(), corridor_->getPath() + n);
    const Vec3 pos = NavVec(corridor_->getPos()), target = NavVec(corridor_->getTarget());
    // A corridor takes its capacity once: the grown one replaces it.
    auto grown = std::make_unique<dtPathCorridor>();
    grown->init(capacity_);
    if (n > 0) {
        // reset sets the position and setCorridor the target and polygons, so both are needed to
        // restore the old state.
        grown->reset(path[0], NavPtr(pos));
        grown->setCorridor(NavPtr(target), path.data(), n);
    }
    corridor_ = std::move(grown);
}

// Room is reserved first because a move can add polygons to the front of the corridor. The
// position is then read back, as the surface and walls decide where the move really ends.
void NavAgentMotor::MoveCorridor(Vec3 to, const dtQueryFilter& filter) {
    Reserve(corridor_->getPathCount() + kMoveGrowth);
    corridor_->movePosition(NavPtr(to), data_->query(), &filter);
    pos_ = NavVec(corridor_->getPos());
}

const dtQueryFilter& NavAgentMotor::Filter(int areaMask) {
    filter_ = MakeNavFilter(areaMask);
    return filter_;
}

// When no mesh point is near enough, data_ stays set although the agent is off the mesh, so a
// later Warp can still place it.
bool NavAgentMotor::Place(std::shared_ptr<NavMeshData> data, Vec3 pos, int areaMask) {
    Unplace();
    data_ = std::move(data);
    if (!data_ || !data_->valid()) return false;
    dtPolyRef ref = 0;
    Vec3 nearest;
    if (!data_->FindNearest(pos, data_->QueryExtents(), Filter(areaMask), ref, nearest))
        return false;
    corridor_->reset(ref, NavPtr(nearest));
    pos_ = destination_ = nearest;
    onMesh_ = true;
    return true;
}

void NavAgentMotor::Unplace() {
    data_.reset();
    onMesh_ = hasPath_ = pending_ = onLink_ = false;
    link_ = {};
    velocity_ = desiredVelocity_ = Vec3{};
    status_ = NavMeshPathStatus::PathComplete;
    remaining_ = 0.0f;
    corridor_->reset(0, NavPtr(pos_));
}

// Replaces the current path with one from pos_ to the mesh point nearest the target. Callers must
// be on the mesh and not on a link, because the corridor is reset to pos_.
bool NavAgentMotor::Plan(Vec3 target, int areaMask) {
    hasPath_ = false;
    remaining_ = 0.0f;
    const dtQueryFilter& f = Filter(areaMask);
    dtNavMeshQuery* q = data_->query();
    dtPolyRef startRef = corridor_->getFirstPoly();
    // The corridor's polygon may no longer exist or may be excluded by the new mask; the search
    // then starts from the nearest polygon that passes.
    if (!q->isValidPolyRef(startRef, &f)) {
        Vec3 nearest;
        if (!data_->FindNearest(pos_, data_->QueryExtents(), f, startRef, nearest)) startRef = 0;
    }
    dtPolyRef endRef = 0;
    Vec3 endPos;
    int n = 0;
    dtPolyRef* polys = PlanBuffer();
    if (startRef && data_->FindNearest(target, data_->QueryExtents(), f, endRef, endPos))
        q->findPath(startRef, endRef, NavPtr(pos_), NavPtr(endPos), &f, polys, &n,
                    NavMeshData::kMaxPathPolys);
    if (n <= 0) {
        status_ = NavMeshPathStatus::PathInvalid;
        corridor_->reset(corridor_->getFirstPoly(), NavPtr(pos_));
        return false;
    }
    destination_ = endPos;
    // An unreachable target yields a path that ends on some other polygon. The corridor then aims
    // at the point of that last polygon closest to the target, while destination_ keeps the point
    // asked for.
    const bool complete = polys[n - 1] == endRef;
    if (!complete) {
        float c[3];
        if (dtStatusSucceed(q->closestPointOnPoly(polys[n - 1], NavPtr(endPos), c, nullptr)))
            endPos = NavVec(c);
    }
    // Reserve before loading: the corridor needs room for the n polygons and for those that later
    // moves add.
    Reserve(n + 1 + kMoveGrowth);
    corridor_->reset(startRef, NavPtr(pos_));
    corridor_->setCorridor(NavPtr(endPos), polys, n);
    hasPath_ = true;
    status_ = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    Corners c;
    FindCorners(c);
    UpdateRemaining(c);
    return true;
}

bool NavAgentMotor::SetDestination(Vec3 target, int areaMask) {
    if (!onMesh_) return false;
    // The corridor is already at the link's far end while pos_ is still crossing, so planning
    // waits. A second request replaces the first.
    if (onLink_) {
        pending_ = true;
        pendingTarget_ = target;
        pendingMask_ = areaMask;
        return true;
    }
    pending_ = false;
    return Plan(target, areaMask);
}

// Only the last corner and the status are used: the route is planned again to that corner, so it
// may differ from the given corners. A partial status is kept even if the new plan is complete. An
// invalid path also clears the current one.
bool NavAgentMotor::SetPath(const NavMeshPath& path, int areaMask) {
    if (!onMesh_ || path.corners.empty() || path.status == NavMeshPathStatus::PathInvalid) {
        ResetPath();
        return false;
    }
    if (onLink_) return SetDestination(path.corners.back(), areaMask);
    if (!Plan(path.corners.back(), areaMask)) return false;
    if (path.status == NavMeshPathStatus::PathPartial) status_ = NavMeshPathStatus::PathPartial;
    return true;
}

void NavAgentMotor::ResetPath() {
    hasPath_ = pending_ = false;
    status_ = NavMeshPathStatus::PathComplete;
    remaining_ = 0.0f;
    if (onMesh_) corridor_->reset(corridor_->getFirstPoly(), corridor_->getPos());
}

// On failure the position, path and link stay as they were, unlike Place, which clears them first.
bool NavAgentMotor::Warp(Vec3 pos, int areaMask) {
    if (!data_ || !data_->valid()) return false;
    dtPolyRef ref = 0;
    Vec3 nearest;
    if (!data_->FindNearest(pos, data_->QueryExtents(), Filter(areaMask), ref, nearest))
        return false;
    onLink_ = hasPath_ = pending_ = false;
    link_ = {};
    velocity_ = desiredVelocity_ = Vec3{};
    status_ = NavMeshPathStatus::PathComplete;
    remaining_ = 0.0f;
    corridor_->reset(ref, NavPtr(nearest));
    pos_ = destination_ = nearest;
    onMesh_ = true;
    return true;
}

void NavAgentMotor::Move(Vec3 offset, int areaMask) {
    if (!onMesh_ || onLink_) return;
    MoveCorridor(pos_ + offset, Filter(areaMask));
}

// Takes the position from the corridor, which moved to the far end when the link was entered. The
// result tells that a link ended, not that a waiting plan succeeded.
bool NavAgentMotor::CompleteOffMeshLink() {
    if (!onLink_) return false;
    onLink_ = false;
    link_ = {};
    pos_ = NavVec(corridor_->getPos());
    velocity_ = desiredVelocity_ = Vec3{};
    if (pending_) {
        pending_ = false;
        Plan(pendingTarget_, pendingMask_);
    } else if (hasPath_) {
        Corners c;
        FindCorners(c);
        UpdateRemaining(c);
    }
    return true;
}

void NavAgentMotor::FindCorners(Corners& c) {
    c.count =
        corridor_->findCorners(c.verts, c.flags, c.polys, kMaxCorners, data_->query(), &filter_);
}

void NavAgentMotor::UpdateRemaining(const Corners& c) {
    float d = 0.0f;
    Vec3 prev = onLink_ ? link_.endPos : pos_;
    if (onLink_) d += Distance(pos_, link_.endPos);
    for (int i = 0; i < c.count; ++i) {
        const Vec3 v = NavVec(&c.verts[i * 3]);
        d += Distance(prev, v);
        prev = v;
    }
    // The corners stop early at a link or at kMaxCorners; the rest is counted as a straight line
    // to the target, so the distance is then an estimate.
    if (c.count > 0 && !(c.flags[c.count - 1] & DT_STRAIGHTPATH_END))
        d += Distance(prev, NavVec(corridor_->getTarget()));
    remaining_ = d;
}

float NavAgentMotor::remainingDistance() const {
    if (pending_) return std::numeric_limits<float>::infinity();
    return hasPath_ ? remaining_ : 0.0f;
}

// Only the last corner is tested, since the corridor drops corners beyond an off-mesh connection.
bool NavAgentMotor::TryEnterLink(const Corners& c, float triggerDistance) {
    if (c.count == 0 || !(c.flags[c.count - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) return false;
    const Vec3 start = NavVec(&c.verts[(c.count - 1) * 3]);
    if (Dist2D(pos_, start) > triggerDistance) return false;
    dtPolyRef refs[2];
    float s[3], e[3];
    if (!corridor_->moveOverOffmeshConnection(c.polys[c.count - 1], refs, s, e, data_->query()))
        return false;
    onLink_ = true;
    link_ = {};
    link_.startPos = NavVec(s);
    link_.endPos = NavVec(e);
    link_.valid = link_.activated = true;
    if (const dtOffMeshConnection* con = data_->mesh()->getOffMeshConnectionByRef(refs[1]))
        link_.linkId = static_cast<int>(con->userId);
    linkFrom_ = pos_;
    linkProgress_ = 0.0f;
    return true;
}

// Changes the velocity by at most acceleration * dt, then caps it at speed and the step at
// maxStep. With an acceleration of 8 and a dt of 0.1, it changes by up to 0.8.
void NavAgentMotor::Integrate(Vec3 desired, float maxStep, float dt, const NavAgentParams& p) {
    desiredVelocity_ = desired;
    Vec3 v = MoveTowards(Flat(velocity_), desired, std::max(0.0f, p.acceleration) * dt);
    v = ClampMagnitude(v, std::max(0.0f, p.speed));
    Vec3 step = v * dt;
    const float len = step.Length();
    if (len > maxStep) step = maxStep > 0.0f ? step * (maxStep / len) : Vec3{};
    // A step too small to move still keeps its velocity, so that acceleration can build up, unless
    // maxStep cut it short.
    if (step.SqrLength() < 1e-14f) {
        velocity_ = len > maxStep ? Vec3{} : v;
        return;
    }
    const Vec3 old = pos_;
    MoveCorridor(pos_ + step, filter_);
    // Velocity comes from the distance really covered, so a wall that stops the agent also takes
    // its speed.
    velocity_ = (pos_ - old) / dt;
}

void NavAgentMotor::StepPath(float dt, const NavAgentParams& p) {
    Corners c;
    c.count = 0;
    if (hasPath_) {
        FindCorners(c);
        UpdateRemaining(c);
        if (TryEnterLink(c, kLinkTriggerDistance)) return;
    }
    Vec3 desired;
    float maxStep = std::numeric_limits<float>::infinity();
    steeringTarget_ = pos_;
    if (hasPath_ && c.count > 0) {
        steeringTarget_ = NavVec(c.verts);
        const Vec3 dir = Flat(steeringTarget_ - pos_).Normalized();
        const unsigned char last = c.flags[c.count - 1];
        float speed = p.speed;
        if (last & DT_STRAIGHTPATH_END) {
            const float toStop = remaining_ - std::max(0.0f, p.stoppingDistance);
            maxStep = remaining_;
            // Inside the stopping distance the wanted speed is zero. Auto braking halts at once;
            // without it the agent slows by its acceleration, still bounded by the path's end.
            if (toStop <= 0.0f) {
                speed = 0.0f;
                if (p.autoBraking) maxStep = 0.0f;
            } else if (p.autoBraking) {
                // The highest speed that can still brake to zero in toStop: with an acceleration
                // of 8 and 0.25 left, sqrt(2 * 8 * 0.25) = 2.
                speed = std::min(speed, std::sqrt(2.0f * std::max(0.0f, p.acceleration) * toStop));
                maxStep = toStop;
            }
        } else if ((last & DT_STRAIGHTPATH_OFFMESH_CONNECTION) && c.count == 1) {
            // Keeps the step from overshooting the link's start, where the link is entered.
            maxStep = Dist2D(pos_, steeringTarget_);
        }
        desired = p.isStopped ? Vec3{} : dir * speed;
    }
    const Vec3 before = pos_;
    Integrate(desired, maxStep, dt, p);
    if (hasPath_) {
        FindCorners(c);
        // Moving less than 0.0001 counts as blocked, which widens the link trigger from 0.01 to
        // 0.1.
        const bool blocked = (pos_ - before).SqrLength() < 1e-8f && !p.isStopped;
        if (!TryEnterLink(c, blocked ? kLinkBlockedDistance : kLinkTriggerDistance))
            UpdateRemaining(c);
    }
}

void NavAgentMotor::StepLink(float dt, const NavAgentParams& p) {
    desiredVelocity_ = Vec3{};
    if (!p.autoTraverseOffMeshLink) {
        velocity_ = Vec3{};
        return;
    }
    const float len = Distance(linkFrom_, link_.endPos);
    linkProgress_ += std::max(0.0f, p.speed) * dt;
    // Tested before the division below, so a link of zero length completes here instead of
    // dividing by zero.
    if (linkProgress_ >= len) {
        CompleteOffMeshLink();
        return;
    }
    const Vec3 old = pos_;
    pos_ = LerpUnclamped(linkFrom_, link_.endPos, linkProgress_ / len);
    velocity_ = (pos_ - old) / dt;
    remaining_ = std::max(0.0f, remaining_ - Distance(old, pos_));
}

void NavAgentMotor::Step(float dt, const NavAgentParams& p) {
    // Written this way to reject NaN as well as zero and negative times; the velocities are
    // divided by dt.
    if (!onMesh_ || !(dt > 0.0f)) return;
    Filter(p.areaMask);
    if (onLink_) {
        StepLink(dt, p);
        return;
    }
    if (pending_) {
        pending_ = false;
        Plan(pendingTarget_, pendingMask_);
    }
    StepPath(dt, p);
}

// Lists at most kMaxCorners corners after the position and ends at the next link, so a long path
// may be cut short.
NavMeshPath NavAgentMotor::CurrentPath() {
    NavMeshPath path;
    if (!onMesh_ || !hasPath_) return path;
    Corners c;
    FindCorners(c);
    path.corners.push_back(pos_);
    for (int i = 0; i < c.count; ++i)
        path.corners.push_back(NavVec(&c.verts[i * 3]));
    path.status = status_;
    return path;
}

}  // namespace eng
