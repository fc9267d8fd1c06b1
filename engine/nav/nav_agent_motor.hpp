#pragma once

#include <DetourPathCorridor.h>

#include <memory>

#include "engine/nav/nav_mesh_data.hpp"
#include "engine/nav/nav_types.hpp"

namespace eng {

// The tuning an agent moves with; read afresh every step.
struct NavAgentParams {
    float speed = 3.5f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    bool autoTraverseOffMeshLink = true;
    bool isStopped = false;
    int areaMask = -1;
};

// Moves one point along a navigation mesh: plans paths into a corridor, steers towards the next
// corner with bounded acceleration, never faster than `speed` and never past the end of its
// path, and stops at off-mesh links (crossing them itself, or waiting for CompleteOffMeshLink).
class NavAgentMotor {
  public:
    static constexpr int kMaxCorners = 16;
    // An agent enters a link at its start point, or within kLinkBlockedDistance of it when it
    // cannot get closer.
    static constexpr float kLinkTriggerDistance = 0.01f;
    static constexpr float kLinkBlockedDistance = 0.1f;

    NavAgentMotor();

    // Puts the agent on the mesh at the point nearest `pos`; false (off the mesh) when none.
    bool Place(std::shared_ptr<NavMeshData> data, Vec3 pos, int areaMask);
    void Unplace();
    const std::shared_ptr<NavMeshData>& data() const { return data_; }
    bool isOnNavMesh() const { return onMesh_; }
    Vec3 position() const { return pos_; }

    // Plans a path to the mesh point nearest `target`. False when the agent is off the mesh or
    // no path starts (the path is then cleared). While the agent is on a link the request waits
    // (pathPending) until the link is completed.
    bool SetDestination(Vec3 target, int areaMask);
    // Follows a path computed elsewhere; its status is kept. False for an invalid path.
    bool SetPath(const NavMeshPath& path, int areaMask);
    void ResetPath();
    // Moves at once to the mesh point nearest `pos`, dropping path, link and velocity.
    bool Warp(Vec3 pos, int areaMask);
    // Moves by `offset` along the surface (walls stop it); the path is kept.
    void Move(Vec3 offset, int areaMask);
    // Ends a link traversal at the link's far end.
    bool CompleteOffMeshLink();
    void SetVelocity(Vec3 v) { velocity_ = v; }

    void Step(float dt, const NavAgentParams& p);

    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return pending_; }
    NavMeshPathStatus pathStatus() const { return status_; }
    Vec3 destination() const { return destination_; }
    float remainingDistance() const;
    Vec3 velocity() const { return velocity_; }
    Vec3 desiredVelocity() const { return desiredVelocity_; }
    Vec3 steeringTarget() const { return steeringTarget_; }
    bool isOnOffMeshLink() const { return onLink_; }
    const OffMeshLinkData& currentOffMeshLinkData() const { return link_; }
    // The corners of the current path from the agent's position.
    NavMeshPath CurrentPath();

  private:
    struct Corners {
        float verts[kMaxCorners * 3];
        unsigned char flags[kMaxCorners];
        dtPolyRef polys[kMaxCorners];
        int count = 0;
    };
    // The corridor holds as many polygons as its paths have needed (up to the longest path a
    // plan finds); a move along it adds at most kMoveGrowth.
    static constexpr int kMoveGrowth = 16;
    void Reserve(int polys);
    void MoveCorridor(Vec3 to, const dtQueryFilter& filter);
    bool Plan(Vec3 target, int areaMask);
    const dtQueryFilter& Filter(int areaMask);
    void FindCorners(Corners& c);
    void UpdateRemaining(const Corners& c);
    void StepLink(float dt, const NavAgentParams& p);
    void StepPath(float dt, const NavAgentParams& p);
    bool TryEnterLink(const Corners& c, float triggerDistance);
    void Integrate(Vec3 desired, float maxStep, float dt, const NavAgentParams& p);

    std::shared_ptr<NavMeshData> data_;
    std::unique_ptr<dtPathCorridor> corridor_;
    int capacity_ = 32;
    dtQueryFilter filter_;
    bool onMesh_ = false;
    Vec3 pos_;
    Vec3 velocity_, desiredVelocity_, steeringTarget_;
    bool hasPath_ = false;
    bool pending_ = false;
    Vec3 pendingTarget_;
    int pendingMask_ = -1;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathComplete;
    Vec3 destination_;
    float remaining_ = 0.0f;
    bool onLink_ = false;
    OffMeshLinkData link_;
    Vec3 linkFrom_;
    float linkProgress_ = 0.0f;
};

}  // namespace eng
