#pragma once

#include <memory>

#include "engine/nav/nav_types.hpp"
#include "engine/scene/component.hpp"

namespace eng {

class NavAgentMotor;
class NavMeshData;

// An agent that walks the navigation mesh of its agent type. Each frame (after Update and the
// routines) the navigation system moves it along its path towards its destination, never
// faster than `speed`, changing velocity by at most `acceleration` per second, and stopping
// within `stoppingDistance` of the end; the transform follows (raised by `baseOffset`) and
// turns towards the motion at `angularSpeed`. At an off-mesh link the agent either crosses
// by itself (`autoTraverseOffMeshLink`) or waits on the link, leaving the transform to game
// code, until CompleteOffMeshLink(). Moving the transform from outside puts the agent at the
// nearest mesh point there. An unknown agent type is a logged error naming the object.
class NavMeshAgent : public Component {
  public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    // Authored tuning.
    int agentTypeID = 0;
    float baseOffset = 0.0f;
    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    float radius = 0.5f;
    float height = 2.0f;
    bool autoTraverseOffMeshLink = true;
    int areaMask = -1;
    bool updatePosition = true;
    bool updateRotation = true;
    // Holds the agent on its path (it brakes to a stop and keeps the path).
    bool isStopped = false;

    // Paths. SetDestination and SetPath log an error and return false when the agent is not
    // on a mesh.
    bool SetDestination(Vec3 target);
    bool SetPath(const NavMeshPath& path);
    void ResetPath();
    bool CalculatePath(Vec3 target, NavMeshPath& path);
    bool Warp(Vec3 position);
    void Move(Vec3 offset);
    void CompleteOffMeshLink();

    Vec3 destination();
    float remainingDistance();
    bool pathPending();
    bool hasPath();
    NavMeshPathStatus pathStatus();
    NavMeshPath path();
    Vec3 velocity();
    void SetVelocity(Vec3 v);
    Vec3 desiredVelocity();
    Vec3 steeringTarget();
    // The simulated position (raised by baseOffset), which the transform follows.
    Vec3 nextPosition();
    bool isOnNavMesh();
    bool isOnOffMeshLink();
    OffMeshLinkData currentOffMeshLinkData();

    void OnEnable() override;
    void OnDisable() override;

    // Navigation system only.
    void SystemStep(float dt);
    // Binds the agent to its type's current mesh when that changed (or it is not placed yet).
    void Sync();

  private:
    bool CheckOnMesh(const char* operation);
    void Place(const std::shared_ptr<NavMeshData>& data);
    void WriteTransform(float dt);
    Vec3 FootPosition() const;

    std::unique_ptr<NavAgentMotor> motor_;
    int boundType_ = -1;
    const NavMeshData* boundData_ = nullptr;
    Vec3 lastWritten_;
    Vec3 lastPlaceAttempt_;
    bool placeTried_ = false;
    bool typeErrorLogged_ = false;
    bool placeWarned_ = false;
};

}  // namespace eng
