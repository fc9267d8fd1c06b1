/*
 * Checks where the camera pivot puts the view as the model tilts, the mouse drags, the joystick
 * moves or terrain gets in between. `Face` snaps the model to a tilt, `Pose` steps one frame and
 * updates the pivot, and the tests read the resulting angles and positions. Most need only the
 * pivot; the last one adds a camera below it and measures where that ends up. Hub axes and mouse
 * state are global and are reset after each test.
 */
#include <cmath>

#include "engine/input/input.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_camera.hpp"
#include "game/player/player_camera_pivot.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

using eng::Quat;
using eng::Vec3;

// A model (graphic root) with a camera pivot 3 behind and 1 above it, and the camera below it.
class PlayerCameraTest : public PlayerWorldTest {
  protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        Tolmek::Input::horAxis = Tolmek::Input::vertAxis = 0.0f;
        eng::GameObject* player = eng::GameObject::Create("Mouse");
        player->transform()->SetPosition({0, 1, 0});
        root = player->AddComponent<PlayerGraphicRoot>();
        eng::GameObject* p = eng::GameObject::Create("CameraPivot", player->transform());
        p->transform()->SetLocalPosition(offset);
        pivot = p->AddComponent<PlayerCameraPivot>();
    }
    void TearDown() override {
        Tolmek::Input::horAxis = Tolmek::Input::vertAxis = 0.0f;
        eng::Input::ResetState();
        PlayerWorldTest::TearDown();
    }
    PlayerCamera* AddCamera() {
        eng::GameObject* c = eng::GameObject::Create("Camera", pivot->transform());
        return c->AddComponent<PlayerCamera>();
    }
    // The model faces `pitch` degrees above the horizon (negative: below).
    void Face(float pitch, float roll = 0.0f) {
        // A positive x angle tips the nose down, so the pitch is negated to make uphill positive.
        root->Snap({0, 1, 0}, Quat::Euler(-pitch, 0, roll));
    }
    // The frame comes first, so the pose is computed with that frame's input. A hundred calls at
    // the default step give springs 2 seconds to settle.
    void Pose(float dt = 0.02f) {
        eng::FrameLoop::Step(dt);
        pivot->UpdatePose();
    }

    const Vec3 offset{0, 1, -3};
    PlayerGraphicRoot* root = nullptr;
    PlayerCameraPivot* pivot = nullptr;
};

TEST_F(PlayerCameraTest, TheCameraPitchesUpOnlyWhenTheMouseFacesUphill) {
    struct Case {
        float facing;
        float pitch;
    };
    // The camera takes half of the uphill angle, 30 giving 15 and 90 giving 45; facing downhill
    // adds nothing.
    for (const Case c : {Case{0, 0}, Case{30, 15}, Case{90, 45}, Case{-30, 0}}) {
        SCOPED_TRACE(c.facing);
        Face(c.facing);
        for (int i = 0; i < 100; ++i)
            Pose();  // the tilt weight settles
        EXPECT_NEAR(pivot->AutoPitchAngle(), c.pitch, 1e-3f);
    }
    // At the full angle, facing 90 would ask for 90, so the 50 seen below comes from the limit.
    pivot->autoPitchMultiplier = 1.0f;
    Face(90);
    for (int i = 0; i < 100; ++i)
        Pose();
    EXPECT_NEAR(pivot->AutoPitchAngle(), 50.0f, 1e-3f) << "the limit binds";
}

TEST_F(PlayerCameraTest, OnFlatGroundTheCameraSitsAtTheOffsetBehindTheMouse) {
    Face(0);
    Pose();
    // The model stands at (0, 1, 0), so the camera is expected at (0, 2, -3), while the orbit
    // centre is the model's own position.
    EXPECT_TRUE((pivot->CameraPosition() - (Vec3{0, 1, 0} + offset)).Length() < 1e-4f);
    EXPECT_TRUE((pivot->OrbitCenterPosition() - Vec3{0, 1, 0}).Length() < 1e-5f);
}

TEST_F(PlayerCameraTest, SmallTiltsAreIgnoredAndLargeOnesFollowed) {
    // The roll of 8 lies under the tilt threshold and the 12 below lies over it. The pitch stays
    // 0, so the automatic pitch plays no part.
    Face(0, 8);
    Pose();
    EXPECT_EQ(pivot->CurrentTiltWeight(), 0.0f);
    EXPECT_NEAR((pivot->CameraRotation() * Vec3::Up()).y, 1.0f, 1e-5f) << "no roll followed";
    Face(0, 12);
    Pose();
    const float first = pivot->CurrentTiltWeight();
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.0f) << "the weight springs, it does not jump";
    for (int i = 0; i < 100; ++i)
        Pose();
    EXPECT_GT(pivot->CurrentTiltWeight(), 0.999f);
    EXPECT_NEAR(eng::Angle(pivot->CameraRotation() * Vec3::Up(), Vec3::Up()), 12.0f, 0.1f);
}

TEST_F(PlayerCameraTest, AMouseDragOrbitsAndTheAngleWrapsOnce) {
    Face(0);
    // Set before the button goes down, so the press only fixes where the drag starts.
    eng::Input::SetMousePosition({100, 300});
    eng::Input::SetMouseButton(0, true);
    Pose();
    EXPECT_EQ(pivot->ManualOrbitAngle(), 0.0f) << "the press itself does not orbit";
    eng::Input::SetMousePosition({200, 300});
    Pose(0.02f);
    // A move of 100 to the right in this one frame turns the orbit by 20 degrees.
    EXPECT_NEAR(pivot->ManualOrbitAngle(), 20.0f, 1e-3f);
    // Orbited about the mouse: still 3.16 away, now off to one side.
    EXPECT_NEAR((pivot->CameraPosition() - pivot->OrbitCenterPosition()).Length(), offset.Length(),
                1e-4f);
    EXPECT_GT(std::fabs(pivot->CameraPosition().x), 0.5f);
    eng::Input::SetMouseButton(0, false);
    Pose();
    EXPECT_NEAR(pivot->ManualOrbitAngle(), 20.0f, 1e-3f) << "nothing touches: no change";

    struct Case {
        float set, expected;
    };
    // One full turn is added or taken off outside the range: 185 - 360 = -175, -190 + 360 = 170
    // and 540 - 360 = 180. Exactly 180 stays as it is.
    for (const Case c : {Case{185, -175}, Case{-190, 170}, Case{180, 180}, Case{540, 180}}) {
        pivot->SetManualOrbitAngle(c.set);
        EXPECT_FLOAT_EQ(pivot->ManualOrbitAngle(), c.expected) << c.set;
    }
}

TEST_F(PlayerCameraTest, TheJoystickReturnsTheOrbitBehindTheMouse) {
    Face(0);
    pivot->SetManualOrbitAngle(90.0f);
    Tolmek::Input::vertAxis = 1.0f;
    Pose(0.02f);
    // The angle decays exponentially at a rate of 2 per second, so one 0.02 s frame brings 90 down
    // to about 86.5.
    EXPECT_NEAR(pivot->ManualOrbitAngle(), 90.0f * std::exp(-2.0f * 0.02f), 1e-3f);
}

TEST_F(PlayerCameraTest, TerrainBetweenTheMouseAndTheCameraPullsTheCameraIn) {
    struct Case {
        const char* layer;
        bool pulled;
    };
    for (const Case c : {Case{"Terrain", true}, Case{"Default", false}}) {
        SCOPED_TRACE(c.layer);
        Face(0);
        // The line from the orbit centre (0, 1, 0) to the camera at (0, 2, -3) passes through the
        // middle of this box. It meets the near face about 1.48 from the centre, hence the bound
        // of 1.8; on the other layer the full 3.16 remains.
        eng::BoxCollider* hill = Box("Hill", {0, 1.5f, -1.5f}, {4, 1, 0.2f}, c.layer);
        PlayerCamera* camera = AddCamera();
        Step();
        const float distance =
            (camera->transform()->position() - pivot->OrbitCenterPosition()).Length();
        if (c.pulled)
            EXPECT_LT(distance, 1.8f);
        else
            EXPECT_NEAR(distance, offset.Length(), 1e-3f);
        EXPECT_NE(camera->transform()->parent(), pivot->transform()) << "it left its parent";
        // Both go before the next case, so its camera meets only its own box. The camera is no
        // longer under the pivot and is destroyed through its own object.
        eng::Object::DestroyImmediate(hill->gameObject());
        eng::Object::DestroyImmediate(camera->gameObject());
    }
}

}  // namespace
}  // namespace player_test
