#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

namespace eng {
class CharacterController;
struct ControllerColliderHit;
}  // namespace eng
class PlayerGraphicRoot;

// The mouse's locomotion over the engine's character controller. In the forest the body only
// turns about world up and falls along world down; elsewhere it aligns itself to the surface
// under it and gravity pulls along the surface normal. Each frame it probes the ground, integrates
// gravity (a `maxFallSpeed` of 0 or above means no fall-speed limit), counts the jump cooldown,
// and at the end of the frame hands the model pose to the graphic root. Emits
// GroundedChangeEvent, JumpHeightChangeEvent, JumpEvent, AirJumped (after JumpEvent) and
// MoveEvent (non-zero forward input). Nothing runs before Init (or the first SnapTo).
class PlayerMove : public eng::Component {
  public:
    static constexpr float groundStickSpeed = 5.0f;
    static constexpr const char* kNullRefText = "Null ref: PlayerMove Start";

    // Authored.
    float moveSpeed = 10.0f;
    bool ReduceNotFloorSpeed = false;
    float notFloorSpeedReduce = 0.5f;
    float floorMinY = 0.0f;
    float floorMaxY = 0.0f;
    float rotSpeed = 300.0f;
    float rotSpeedMod = 0.9f;
    float gravity = -0.9f;
    std::vector<std::string> GroundMask{"Terrain", "Floor"};
    std::vector<std::string> SurfaceAlignMask{"Terrain"};
    eng::Ref<eng::Transform>
        center;  // the ground probe's origin; the controller's centre when none
    float maxGroundTiltAngle = 50.0f;
    float surfaceRotationLerpRate = 20.0f;
    float maxFallSpeed = 0.0f;
    float jumpHeight = 10.0f;
    float jumpInterval = 0.5f;
    float jumpSpeedMod = 20.0f;

    eng::Signal<> GroundedChangeEvent;
    eng::Signal<> JumpHeightChangeEvent;
    eng::Signal<> JumpEvent;
    eng::Signal<PlayerMove*> AirJumped;
    eng::Signal<> MoveEvent;

    void OnMessage(const std::string& name) override;
    void Init();
    void Update() override;
    void LateUpdate() override;

    void TryMove(float horAxis, float vertAxis);
    void StopMove();
    void Move(float forwardAxis);
    void Rotate(float horAxis);
    bool TryJump();
    float GetAngleTo(eng::Vec3 worldDirection) const;
    void TurnTowards(eng::Vec3 worldDirection, float turnSpeed);
    void SnapTo(eng::Vec3 position, eng::Quat rotation, bool snapToGround);
    void SetTargetSurfaceNormal(eng::Vec3 nextSurfaceNormal);

    float MoveSpeed() const;
    float JumpHeight() const;
    float RotSpeed() const;
    bool IsInHouse() const;
    bool IsInForest() const;
    eng::Vec3 Up() const;
    eng::Vec3 Forward() const;
    eng::Vec3 SurfaceNormal() const { return Up(); }
    eng::Quat Rotation() const { return rotation_; }
    eng::Vec3 TargetSurfaceNormal() const { return targetSurfaceNormal_; }
    eng::Vec3 YawForward() const { return yawForward_; }
    eng::Quat YawRotation() const;
    int GroundLayerMask() const { return groundMask_; }
    bool IsGrounded() const { return isGrounded_; }
    bool IsJumpHeight() const { return isJumpHeight_; }
    bool IsJumping() const { return jumping_; }
    bool IsInited() const { return isInited_; }
    float VertSpeed() const { return realVertSpeed_; }
    float CurVertSpeed() const { return curVertSpeed_; }
    float CurForwardInput() const { return curForwardInput_; }
    float CurForwardSpeed() const { return curForwardSpeed_; }
    int UsedAirJumps() const { return usedAirJumps_; }
    eng::CharacterController* Controller() const { return charController_; }
    // The graphic rotation handed to the model at the end of each frame.
    eng::Quat GraphicRotation() const;

  private:
    eng::Vec3 GroundUp() const;
    eng::Vec3 GravityUp() const;
    eng::Vec3 MovementForward() const;
    eng::Vec3 ProbeOrigin() const;
    void UpdateFloorReduced();
    void GroundProbe();
    void Fall(float dt);
    void MoveVertically(float distance, eng::Vec3 axis);
    bool SnapToGround();
    eng::Vec3 NextSurfaceNormal() const;
    void AlignToSurface(bool instantly, float dt);
    void RefreshYawForward();
    void OnControllerHit(const eng::ControllerColliderHit& hit);

    eng::CharacterController* charController_ = nullptr;
    PlayerGraphicRoot* graphicRoot_ = nullptr;
    int groundMask_ = 0;
    int surfaceAlignMask_ = 0;
    float curVertSpeed_ = 0.0f;
    float realVertSpeed_ = 0.0f;
    eng::Quat rotation_{};
    eng::Vec3 targetSurfaceNormal_ = eng::Vec3::Up();
    eng::Vec3 yawForward_ = eng::Vec3::Forward();
    eng::Vec3 groundProbeNormal_ = eng::Vec3::Up();
    bool hasGroundProbeAlignHit_ = false;
    std::vector<eng::Vec3> controllerContactNormals_;
    bool isGrounded_ = false;
    bool isJumpHeight_ = false;
    float jumpCooldown_ = 0.0f;
    bool jumping_ = false;
    int usedAirJumps_ = 0;
    bool isFloorReduced_ = false;
    bool isInited_ = false;
    float curForwardInput_ = 0.0f;
    float curForwardSpeed_ = 0.0f;
    bool wasGroundProbed_ = false;
};
