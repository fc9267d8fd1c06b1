/*
 * Drives a CharacterController against small scenes of a floor, a ramp, boxes and a second
 * controller, and checks where it ends up and which collision flags it reports. The walking cases
 * spawn a Walker, step the frame loop, then read the feet position and the flags of its last Move.
 * The ceiling, pass-through and push-out cases call Move directly, so each result can be read
 * without gravity or frames. Expected positions come from box faces, the controller's radius and
 * its skin width.
 */
#include <cmath>

#include "engine/time/time.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace eng::test {
namespace {

// Walks a controller each frame with gravity, as game movement does.
struct Walker : Component {
    // Must be set before the first frame, since Update uses it without a check.
    CharacterController* cc = nullptr;
    Vec3 direction{};
    float speed = 3.0f;
    float vy = 0.0f;
    CollisionFlags last = CollisionFlags::None;
    void Update() override {
        const float dt = Time::deltaTime();
        // A small downward speed on the ground keeps each Move pressing into the floor, so contact
        // goes on being reported, while the speed gathered during a fall is dropped.
        if (cc->isGrounded() && vy < 0) vy = -1.0f;
        vy -= 9.81f * dt;
        last = cc->Move(direction * (speed * dt) + Vec3{0, vy * dt, 0});
        // Drops the upward speed at a ceiling, so the fall starts on the next frame instead of
        // after gravity has used up vy.
        if (HasFlag(last, CollisionFlags::Above) && vy > 0) vy = 0;
    }
};

class PhysicsControllerTest : public PhysicsTest {
  protected:
    // A controller whose feet are at the object's position.
    Walker* Spawn(Vec3 feet, Vec3 direction = {}) {
        auto* cc = Make<CharacterController>("Player", feet);
        cc->center = {0, 1, 0};
        cc->Refresh();
        auto* w = cc->gameObject()->AddComponent<Walker>();
        w->cc = cc;
        w->direction = direction;
        return w;
    }
    static Vec3 Feet(const Walker* w) { return w->transform()->position(); }
    // A ramp rising along +z from z = 0 at `degrees`, `length` long, 4 wide.
    static MeshCollider* Ramp(float degrees, float length) {
        auto* m = Make<MeshCollider>("Ramp", {});
        const float h = length * std::tan(degrees * mathf::kDeg2Rad);
        m->SetMesh({{-2, 0, 0}, {2, 0, 0}, {-2, h, length}, {2, h, length}}, {0, 2, 1, 1, 2, 3});
        return m;
    }
};

TEST_F(PhysicsControllerTest, FallsAndLandsOnTheFloor) {
    Floor();
    Walker* w = Spawn({0, 3, 0});
    // Ten frames at 60 per second drop the feet by about 9.81 / 3600 * 55 = 0.15, to 2.85. The
    // whole fall of 3 takes about 47 frames, so 60 more are enough to land.
    Frames(10);
    EXPECT_LT(Feet(w).y, 2.9f);
    EXPECT_FALSE(w->cc->isGrounded());
    EXPECT_LT(w->cc->velocity().y, 0.0f);
    Frames(60);
    EXPECT_TRUE(w->cc->isGrounded());
    EXPECT_TRUE(HasFlag(w->last, CollisionFlags::Below));
    EXPECT_NEAR(Feet(w).y, w->cc->skinWidth, 0.02f);
}

TEST_F(PhysicsControllerTest, WalksUpASlopeBelowTheLimit) {
    Floor();
    Ramp(30.0f, 8.0f);
    Walker* w = Spawn({0, 0.1f, -1.0f}, {0, 0, 1});
    Frames(90);  // 1.5 s at 3 units/s
    const Vec3 p = Feet(w);
    EXPECT_GT(p.z, 1.5f);
    // The round bottom touches the slope beside its lowest point, so the feet hover a little above
    // the surface line; the tolerance leaves room for that.
    EXPECT_NEAR(p.y, p.z * std::tan(30.0f * mathf::kDeg2Rad), 0.35f);
    EXPECT_TRUE(w->cc->isGrounded());
}

TEST_F(PhysicsControllerTest, DoesNotClimbASlopeAboveTheLimit) {
    Floor();
    Ramp(60.0f, 4.0f);
    Walker* w = Spawn({0, 0.1f, -1.0f}, {0, 0, 1});
    Frames(120);
    EXPECT_LT(Feet(w).y, w->cc->stepOffset);
    EXPECT_LT(Feet(w).z, 0.5f);
}

TEST_F(PhysicsControllerTest, ClimbsAStepUpToTheStepOffset) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    for (Case c : {Case{0.25f, true}, Case{0.6f, false}}) {
        SCOPED_TRACE(c.stepHeight);
        Floor();
        Box("Step", {0, c.stepHeight * 0.5f, 6.0f}, {4, c.stepHeight, 10});  // front face at z = 1
        Walker* w = Spawn({0, 0.1f, -1.0f}, {0, 0, 1});
        Frames(90);
        const Vec3 p = Feet(w);
        if (c.climbs) {
            EXPECT_GT(p.z, 2.0f);
            EXPECT_NEAR(p.y, c.stepHeight + w->cc->skinWidth, 0.05f);
        } else {
            EXPECT_LT(p.z, 1.0f - w->cc->radius + 0.01f);
            EXPECT_LT(p.y, 0.2f);
            EXPECT_TRUE(HasFlag(w->last, CollisionFlags::Sides));
        }
        // Empties the world before the next case, which would otherwise add a second floor, step
        // and player to the first ones.
        FrameLoop::Reset();
    }
}

TEST_F(PhysicsControllerTest, StopsAtAWallAndSlidesAlongIt) {
    Floor();
    Box("Wall", {0, 1.5f, 3.0f}, {40, 3, 1});  // near face at z = 2.5
    Walker* w = Spawn({0, 0.1f, 0}, Vec3{1, 0, 1}.Normalized());
    std::vector<Collider*> touched;
    Connection c = w->cc->controllerColliderHit.Connect([&](const ControllerColliderHit& h) {
        touched.push_back(h.collider);
        if (h.collider->GetName() == "Wall") {
            EXPECT_NEAR(h.normal.z, -1.0f, 1e-3f);
            EXPECT_GT(h.moveDirection.z, 0.0f);
            EXPECT_NEAR(h.point.z, 2.5f, 1e-2f);
        } else {
            EXPECT_NEAR(h.normal.y, 1.0f, 1e-3f);  // the floor
        }
    });
    // Each axis gets 3 * 0.707 = 2.12 units/s, so in 2 s an unhindered walk would reach 4.24 in
    // both x and z: past the wall's face, and beyond the x = 3 checked below.
    Frames(120);
    const Vec3 p = Feet(w);
    EXPECT_LE(p.z, 2.5f - w->cc->radius);
    EXPECT_GT(p.z, 2.5f - w->cc->radius - 2 * w->cc->skinWidth - 0.01f);
    EXPECT_GT(p.x, 3.0f);  // kept sliding along the wall
    EXPECT_TRUE(HasFlag(w->last, CollisionFlags::Sides));
    // The checks in the handler prove nothing unless it ran for the wall, so a recorded wall hit
    // is required.
    EXPECT_NE(std::find_if(touched.begin(), touched.end(),
                           [](Collider* col) { return col->GetName() == "Wall"; }),
              touched.end());
}

TEST_F(PhysicsControllerTest, ACeilingStopsUpwardMotion) {
    Floor();
    Box("Ceiling", {0, 3.0f, 0}, {10, 1, 10});  // underside at y = 2.5
    auto* cc = Make<CharacterController>("Player", {0, 0.08f, 0});
    cc->center = {0, 1, 0};
    cc->Refresh();
    // The head starts at 0.08 + 2 = 2.08, so only 0.42 of this 1 unit rise is free.
    const CollisionFlags f = cc->Move({0, 1, 0});
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Above));
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y + 2.0f, 2.5f - cc->skinWidth, 0.01f);
    EXPECT_EQ(cc->Move({0, -0.5f, 0}), CollisionFlags::Below);
}

TEST_F(PhysicsControllerTest, PassesThroughTriggersIgnoredLayersAndNonDetectingControllers) {
    Floor();
    auto* cc = Make<CharacterController>("Player", {0, 0.08f, 0});
    cc->center = {0, 1, 0};
    cc->Refresh();
    Box("Trigger", {0, 1, 2}, {4, 2, 0.2f}, 0, true);
    Box("Ghost", {0, 1, 4}, {4, 2, 0.2f}, 9);
    auto* other = Make<CharacterController>("Other", {0, 0.08f, 7});
    other->center = {0, 1, 0};
    other->Refresh();
    Physics::IgnoreLayerCollision(0, 9);
    // The path crosses the trigger at z = 2 and the layer 9 box at z = 4, and stops short of the
    // other controller at z = 7.
    cc->Move({0, 0, 5.5f});
    EXPECT_NEAR(cc->transform()->position().z, 5.5f, 1e-3f);
    // Another controller blocks, unless it does not detect collisions.
    EXPECT_TRUE(HasFlag(cc->Move({0, 0, 2}), CollisionFlags::Sides));
    EXPECT_NEAR(cc->transform()->position().z, 7.0f - 2 * cc->radius - cc->skinWidth, 0.02f);
    other->detectCollisions = false;
    cc->Move({0, 0, 2});
    EXPECT_GT(cc->transform()->position().z, 7.5f);
}

TEST_F(PhysicsControllerTest, PushedOutWhenStartingInsideAWall) {
    Floor();
    Box("Wall", {0, 1, 0.8f}, {4, 2, 1});  // near face at z = 0.3, overlapping the capsule
    auto* cc = Make<CharacterController>("Player", {0, 0.08f, 0});
    cc->center = {0, 1, 0};
    cc->Refresh();
    // The move has no z part, so a change in z can only come from the push out of the wall; the
    // downward part is what finds the floor.
    cc->Move({0, -0.1f, 0});
    EXPECT_LE(cc->transform()->position().z, 0.3f - cc->radius + 1e-3f);
    EXPECT_TRUE(cc->isGrounded());
}

}  // namespace
}  // namespace eng::test
