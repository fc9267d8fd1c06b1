/*
 * Checks how the visual model follows the body's pose. A snap puts the model on the body at once;
 * otherwise the caller sets a target pose and then advances the current pose by one frame, and
 * position, heading and tilt each approach the target at their own rate. After set-up the tests
 * call the update directly with kFrame instead of running the frame loop, so the elapsed time is
 * exact and results can be compared with closed-form values.
 */
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

using eng::Quat;
using eng::Vec3;

class PlayerGraphicRootTest : public PlayerWorldTest {
  protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        eng::GameObject* go = eng::GameObject::Create("Mouse");
        eng::Transform* graphic = eng::GameObject::Create("Graphic", go->transform())->transform();
        // The offset is non-zero so that the snap test can tell a model-space offset from a
        // world-space one.
        graphic->SetLocalPosition({0, -0.3f, 0});
        root = go->AddComponent<PlayerGraphicRoot>();
        root->graphicRoot = graphic;
        Step();
    }
    float TiltAngle() const { return eng::Angle(root->Up(), Vec3::Up()); }
    PlayerGraphicRoot* root = nullptr;
};

TEST_F(PlayerGraphicRootTest, SnapPlacesTheModelExactlyOnTheBody) {
    const Quat r = Quat::Euler(10, 70, 0);
    root->Snap({5, 1, -3}, r);
    EXPECT_TRUE(eng::ApproxEqual(root->Position(), Vec3{5, 1, -3}));
    EXPECT_NEAR(Quat::Angle(root->Rotation(), r), 0.0f, 0.05f);
    // The graphic keeps its authored offset in the model's frame.
    const Vec3 expected = Vec3{5, 1, -3} + root->Rotation() * Vec3{0, -0.3f, 0};
    // With a pitch of 10 degrees the 0.3 offset swings about 0.3 x sin 10 = 0.05 sideways, far
    // beyond the 0.0001 allowed, so an offset left in world space would fail.
    EXPECT_LT((root->GraphicRoot()->position() - expected).Length(), 1e-4f);
}

TEST_F(PlayerGraphicRootTest, PositionAndHeadingAreSmoothedTowardsTheTarget) {
    root->Snap({0, 0, 0}, Quat{});
    root->SetTargetPose({1, 0, 0}, Quat::Euler(0, 90, 0));
    root->UpdateCurrentPose(kFrame);
    // At the default rate of 20 this is 1 - e^(-20/60) = 0.283 of the 1 m step.
    const float share = 1.0f - std::exp(-root->positionLerpRate * kFrame);
    EXPECT_NEAR(root->Position().x, share, 1e-4f);
    EXPECT_NEAR(root->Forward().x, 1.0f, 1e-3f) << "the heading rate of 999 follows at once";
}

TEST_F(PlayerGraphicRootTest, WithoutASpringTheTiltFollowsAtOnceAndWithItWithoutOvershoot) {
    root->tiltRotationSpringFreq = 0.0f;
    root->Snap({0, 0, 0}, Quat{});
    root->SetTargetPose({}, Quat::Euler(30, 0, 0));
    root->UpdateCurrentPose(kFrame);
    EXPECT_NEAR(TiltAngle(), 30.0f, 1e-2f);

    root->tiltRotationSpringFreq = 12.0f;
    // Snapping back to level removes the 30 degrees left by the first half, so the spring has the
    // whole tilt to cover.
    root->Snap({0, 0, 0}, Quat{});
    float last = 0.0f;
    for (int i = 0; i < 60; ++i) {
        root->SetTargetPose({}, Quat::Euler(30, 0, 0));
        root->UpdateCurrentPose(kFrame);
        // The two bounds together rule out oscillation: the tilt may neither fall back between
        // frames nor pass 30 degrees.
        EXPECT_GE(TiltAngle(), last - 1e-3f);
        EXPECT_LE(TiltAngle(), 30.0f + 1e-2f) << "frame " << i;
        last = TiltAngle();
    }
    EXPECT_NEAR(last, 30.0f, 0.1f);
}

// Frame by frame the remaining distance and heading shrink by e^(-rate x dt) per frame: after n
// frames of 1/60 s at rate r, e^(-r n / 60) of the way is left.
struct SmoothingCase {
    float positionRate, headingRate;
    int frames;
    float positionLeft, headingLeftDegrees;  // of 1 m and of a 90 degree turn
};

class PlayerGraphicRootSmoothingTest : public PlayerGraphicRootTest,
                                       public ::testing::WithParamInterface<SmoothingCase> {};

TEST_P(PlayerGraphicRootSmoothingTest, TheModelTrailsTheBodyByTheExponentialShare) {
    const SmoothingCase c = GetParam();
    root->positionLerpRate = c.positionRate;
    root->horizontalRotationLerpRate = c.headingRate;
    root->Snap({0, 0, 0}, Quat{});
    for (int i = 0; i < c.frames; ++i) {
        root->SetTargetPose({1, 0, 0}, Quat::Euler(0, 90, 0));
        root->UpdateCurrentPose(kFrame);
    }
    EXPECT_NEAR(1.0f - root->Position().x, c.positionLeft, 1e-4f);
    EXPECT_NEAR(eng::Angle(root->Forward(), Vec3::Right()), c.headingLeftDegrees, 0.05f);
    EXPECT_NEAR(TiltAngle(), 0.0f, 1e-3f) << "a turn on flat ground does not tilt";
}

// A rate of 20 over 3 frames leaves e^(-1) = 0.36788 m, and 6 over 10 frames leaves 90 x e^(-1) =
// 33.109 degrees. A rate of 0 is the exception: the formula would leave the whole way, but zero
// switches smoothing off and nothing is left.
INSTANTIATE_TEST_SUITE_P(
    Frames, PlayerGraphicRootSmoothingTest,
    ::testing::Values(SmoothingCase{20, 999, 1, 0.71653f, 0.0f},  // the defaults
                      SmoothingCase{20, 999, 3, 0.36788f, 0.0f},
                      SmoothingCase{20, 999, 10, 0.03567f, 0.0f},
                      SmoothingCase{20, 6, 1, 0.71653f, 81.435f},  // a slow heading
                      SmoothingCase{20, 6, 10, 0.03567f, 33.109f},
                      SmoothingCase{0, 0, 1, 0.0f, 0.0f}));  // no smoothing: exactly the body

// In the forest the model pitches with the ground but never leans sideways.
TEST_F(PlayerGraphicRootTest, InTheForestTheRollIsRemoved) {
    root->Snap({0, 0, 0}, Quat{});
    for (int i = 0; i < 60; ++i) {
        root->SetTargetPose({}, Quat::Euler(20, 0, 25));  // pitched and rolled
        root->UpdateCurrentPose(kFrame);
    }
    Vec3 heading = root->Forward();
    // Flattening and normalising makes side a horizontal unit vector, so its dot product with the
    // up axis is the sine of the sideways lean.
    heading.y = 0.0f;
    const Vec3 side = eng::Cross(Vec3::Up(), heading.Normalized());
    EXPECT_NEAR(eng::Dot(root->Up(), side), 0.0f, 1e-3f) << "no sideways lean";
    // Without this check a model that simply stayed level would pass the roll check too.
    EXPECT_GT(TiltAngle(), 10.0f) << "the pitch is kept";
}

}  // namespace
}  // namespace player_test
