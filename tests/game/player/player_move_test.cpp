/*
 * Runs the real mover in a small physics world, frame by frame, and checks how it answers input,
 * gravity, jumps, slopes and sudden placement. A typical test lays a floor, builds the mover, sets
 * its tuning fields, lets it settle with Step, then calls it and reads its state back. Settling
 * matters before a jump, because a ground jump needs a grounded mover. Tests that depend on
 * bonuses or on the location register a player manager before they build the mover. The last two
 * tests call the surface maths directly and need no world.
 */
#include <cmath>

#include "game/player/player_surface_math.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

using eng::Quat;
using eng::Vec3;

class PlayerMoveTest : public PlayerWorldTest {};

// The forward input is clamped to [-0.5, 1]; MoveEvent follows the unclamped input.
TEST_F(PlayerMoveTest, ForwardInputIsClampedAndRaisesMoveEventWhenNotZero) {
    // speedShare is the clamped input as a share of moveSpeed: an input of -1 becomes -0.5, so a
    // moveSpeed of 10 gives a speed of -5.
    struct Case {
        float input;
        float speedShare;
        bool event;
    };
    for (const Case c : {Case{-1.0f, -0.5f, true}, Case{2.0f, 1.0f, true}, Case{0.0f, 0.0f, false},
                         Case{0.5f, 0.5f, true}}) {
        SCOPED_TRACE(c.input);
        Floor();
        PlayerMove* move = MakeMover({0, 0.55f, 0});
        move->moveSpeed = 10.0f;
        int events = 0;
        auto conn = move->MoveEvent.Connect([&] { ++events; });
        Step();
        const float z0 = move->transform()->position().z;
        move->Move(c.input);
        EXPECT_FLOAT_EQ(move->CurForwardSpeed(), c.speedShare * 10.0f);
        // Move shifts the body within the call, without waiting for another Step. At speed 10 one
        // frame of 1/60 s adds about 0.167 to z.
        EXPECT_NEAR(move->transform()->position().z - z0, c.speedShare * 10.0f * kFrame, 1e-3f);
        EXPECT_EQ(events, c.event ? 1 : 0);
        // The next case needs a new world, or the floor and mover of this one would still stand in
        // it. This also runs after the last case, so TearDown finds a world that is set up.
        eng::FrameLoop::Reset();
        SetUp();
    }
}

TEST_F(PlayerMoveTest, StopMoveZeroesTheForwardStateWithoutMoveEvent) {
    Floor();
    PlayerMove* move = MakeMover({0, 0.55f, 0});
    Step();
    move->Move(1.0f);
    // Connected after Move, so the count covers StopMove alone and not the event that Move raised.
    int events = 0;
    auto conn = move->MoveEvent.Connect([&] { ++events; });
    move->StopMove();
    EXPECT_EQ(move->CurForwardInput(), 0.0f);
    EXPECT_EQ(move->CurForwardSpeed(), 0.0f);
    EXPECT_EQ(events, 0);
}

TEST_F(PlayerMoveTest, NothingRunsBeforeInit) {
    Floor();
    // The false holds Init back. The body hangs at y = 3 with nothing under it, so any gravity in
    // the ten frames would show in the exact position check below.
    PlayerMove* move = MakeMover({0, 3, 0}, false);
    Step(10);
    move->Move(1.0f);
    EXPECT_FALSE(move->TryJump());
    EXPECT_EQ(move->transform()->position(), (Vec3{0, 3, 0}));
    EXPECT_FALSE(move->IsGrounded());
}

TEST_F(PlayerMoveTest, MissingControllerLogsTheNullReference) {
    ErrorCapture log;
    // The object gets a PlayerMove but no character controller. Init must then log one error and
    // return, and the later Move and Step must cope with the missing reference.
    auto* move = eng::GameObject::Create("NoController")->AddComponent<PlayerMove>();
    move->Init();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], PlayerMove::kNullRefText);
    move->Move(1.0f);  // harmless
    Step();
}

// The default maxFallSpeed of 0 would hold an unsupported body in the air for ever.
TEST_F(PlayerMoveTest, AFallSpeedLimitOfZeroMeansNoLimit) {
    Floor();
    PlayerMove* move = MakeMover({0, 5, 0});
    move->maxFallSpeed = 0.0f;
    move->gravity = -10.0f;
    Step(30);
    EXPECT_LT(move->transform()->position().y, 4.0f);
    // Thirty frames are 0.5 s, so a gravity of -10 gives a speed of -5 and a fall of about 1.3
    // units. The body is then near y = 3.7, still clear of the floor. The tolerance of 0.2 covers
    // one frame of gravity, about 0.17.
    EXPECT_NEAR(move->CurVertSpeed(), -10.0f * 30 * kFrame, 0.2f);
}

TEST_F(PlayerMoveTest, ANegativeFallSpeedLimitCapsTheFall) {
    Floor(-100.0f);
    PlayerMove* move = MakeMover({0, 5, 0});
    // Speeds along up are signed, so a limit on falling is a negative number. At -20 the body
    // reaches -3 after 0.15 s, about nine frames, and must hold that speed for the rest of the 60.
    move->maxFallSpeed = -3.0f;
    move->gravity = -20.0f;
    Step(60);
    EXPECT_FLOAT_EQ(move->CurVertSpeed(), -3.0f);
    EXPECT_NEAR(move->VertSpeed(), -3.0f, 1e-3f);
}

TEST_F(PlayerMoveTest, FallsOntoTheFloorAndStaysGroundedWithinTheSkin) {
    Floor();
    PlayerMove* move = MakeMover({0, 3, 0});
    move->gravity = -20.0f;
    int groundedChanges = 0;
    auto conn = move->GroundedChangeEvent.Connect([&] { ++groundedChanges; });
    // The fall of 2.5 units takes about 0.5 s, or 30 frames. The other 60 are spent standing, so a
    // grounded state that flickered would raise the change count above one.
    Step(90);
    EXPECT_TRUE(move->IsGrounded());
    EXPECT_TRUE(move->IsJumpHeight());
    EXPECT_EQ(groundedChanges, 1);
    // The body's position is its centre, half a unit above the feet. The feet may rest anywhere
    // from the floor up to the controller's skin width above it.
    const float feet = move->transform()->position().y - 0.5f;
    EXPECT_GE(feet, -1e-3f);
    EXPECT_LE(feet, move->Controller()->skinWidth + 1e-3f);
    EXPECT_EQ(move->CurVertSpeed(), 0.0f);
}

TEST_F(PlayerMoveTest, GroundJumpsNeedTheIntervalAndAirJumpsNeedABonus) {
    Floor();
    PlayerMove* move = MakeMover({0, 0.55f, 0});
    move->gravity = -20.0f;
    move->jumpHeight = 2.0f;  // 0.2 s in the air: it lands before the 0.5 s interval is over
    Step(40);
    ASSERT_TRUE(move->IsGrounded());
    int jumps = 0, airJumps = 0;
    auto c1 = move->JumpEvent.Connect([&] { ++jumps; });
    auto c2 = move->AirJumped.Connect([&](PlayerMove*) { ++airJumps; });
    ASSERT_TRUE(move->TryJump());
    EXPECT_FALSE(move->IsGrounded());
    EXPECT_TRUE(move->IsJumping());
    // jumpHeight is used as the take-off speed, not as a distance: a value of 2 gives a vertical
    // speed of 2.
    EXPECT_FLOAT_EQ(move->CurVertSpeed(), 2.0f);
    Step(3);
    EXPECT_FALSE(move->TryJump()) << "no air jump without a bonus";
    int frames = 3;
    while (!move->IsGrounded() && frames < 60)
        Step(), ++frames;
    ASSERT_TRUE(move->IsGrounded());
    // Guards the next check. Had the landing come after the 0.5 s interval, the refusal below
    // would no longer test the interval.
    ASSERT_LT(frames * kFrame, 0.45f);
    EXPECT_FALSE(move->TryJump()) << "a second ground jump inside the interval";
    // Counts the frames already spent since the take-off, plus one to get past the limit. With a
    // landing after 12 frames this runs about 19 more.
    Step(static_cast<int>(0.5f / kFrame) - frames + 1);
    EXPECT_TRUE(move->TryJump());
    // Refused calls raise no event, so the two refusals above leave the count at the two jumps
    // that were accepted.
    EXPECT_EQ(jumps, 2);
    EXPECT_EQ(airJumps, 0);
}

// The two speed bonuses add up rather than multiply; the forest one counts only in the forest.
TEST_F(PlayerMoveTest, SpeedBonusesAddAndTheForestOneCountsOnlyInTheForest) {
    PlayerManager* pm = RegisterPlayerManager();
    pm->_forestMoveSpeedMultiplier.SetStartValue(1.2f);
    pm->_moveSpeedMultiplier.SetStartValue(1.1f);
    PlayerMove* move = MakeMover({0, 0.55f, 0});
    move->moveSpeed = 10.0f;
    struct Case {
        PlayerContext::LocationType location;
        float speed;
    };
    // In the forest 10 * (1 + 0.2 + 0.1) = 13, where multiplying the bonuses would give 13.2. The
    // storage hole counts as forest. In the house the 0.2 drops out and 11 is left.
    for (const Case c : {Case{PlayerContext::LocationType::Forest, 13.0f},
                         Case{PlayerContext::LocationType::ForestHole_Storage, 13.0f},
                         Case{PlayerContext::LocationType::House, 11.0f}}) {
        pm->SetCurLocation(c.location);
        EXPECT_FLOAT_EQ(move->MoveSpeed(), c.speed) << static_cast<int>(c.location);
    }
    // Unlike the two bonuses, the flash factor multiplies the finished sum. The location is still
    // House from the last case, so 11 * 2 = 22.
    pm->flashSpeedMultiplier = 2.0f;
    EXPECT_FLOAT_EQ(move->MoveSpeed(), 22.0f);
}

TEST_F(PlayerMoveTest, OneExtraAirJumpIsAllowedUntilTheNextLanding) {
    PlayerManager* pm = RegisterPlayerManager();
    pm->_extraAirJumps.SetStartValue(1.0f);
    Floor();
    PlayerMove* move = MakeMover({0, 0.55f, 0});
    move->gravity = -20.0f;
    move->jumpHeight = 6.0f;
    Step(40);
    std::vector<std::string> order;
    auto c1 = move->JumpEvent.Connect([&] { order.push_back("jump"); });
    auto c2 = move->AirJumped.Connect([&](PlayerMove*) { order.push_back("air"); });
    ASSERT_TRUE(move->TryJump());
    // A take-off speed of 6 against a gravity of -20 keeps the body up for about 36 frames, so
    // after ten it is well off the ground and the next jump has to be an air jump.
    Step(10);
    EXPECT_TRUE(move->TryJump());
    Step(5);
    EXPECT_FALSE(move->TryJump()) << "the one air jump is used";
    // An air jump raises JumpEvent as well, and raises it before AirJumped. The ground jump raises
    // JumpEvent alone.
    EXPECT_EQ(order, (std::vector<std::string>{"jump", "jump", "air"}));
    int frames = 0;
    while (!move->IsGrounded() && frames++ < 200)
        Step();
    ASSERT_TRUE(move->IsGrounded());
    EXPECT_EQ(move->UsedAirJumps(), 0) << "landing gives the air jump back";
}

TEST_F(PlayerMoveTest, GravityFollowsItsMultiplier) {
    PlayerManager* pm = RegisterPlayerManager();
    pm->_gravityMultiplier.SetStartValue(0.5f);
    Floor(-50.0f);
    PlayerMove* move = MakeMover({0, 5, 0});
    move->gravity = -20.0f;
    Step(30);
    // The multiplier halves -20 to -10, so 0.5 s of falling gives a speed of -5. The floor lies
    // far below and cannot end the fall early.
    EXPECT_NEAR(move->CurVertSpeed(), -10.0f * 30 * kFrame, 0.2f);
}

// The authored template: a jump of about 1.5 body heights that lasts under a second.
TEST_F(PlayerMoveTest, TheAuthoredMouseJumpsAboutOneAndAHalfBodyHeights) {
    Floor();
    eng::GameObject* mouse = eng::Prefabs::Instantiate("player", Vec3{0, 1, 0}, Quat{});
    ASSERT_NE(mouse, nullptr);
    auto* move = mouse->GetComponent<PlayerMove>();
    // The prefab's components get their Init through this message. It must come before SnapTo,
    // since a mover does nothing until it has been initialised.
    mouse->SendMessage("Init");
    move->SnapTo({0, 1, 0}, Quat{}, true);
    Step(60);
    ASSERT_TRUE(move->IsGrounded());
    const float body = move->Controller()->height;
    const float y0 = mouse->transform()->position().y;
    ASSERT_TRUE(move->TryJump());
    float top = y0;
    int airFrames = 0;
    do {
        Step();
        top = std::max(top, mouse->transform()->position().y);
        ++airFrames;
    } while (!move->IsGrounded() && airFrames < 300);
    // Measures the rise in units of the controller's own height, so the check still holds if the
    // template is scaled. A rise from 1.35 to 1.65 body heights passes.
    EXPECT_NEAR((top - y0) / body, 1.5f, 0.15f);
    EXPECT_LT(airFrames * kFrame, 1.0f);
    EXPECT_GT(airFrames * kFrame, 0.3f);
}

TEST_F(PlayerMoveTest, SnapToFromAboveAFloorLandsFacingTheGivenHeadingWithZeroSpeeds) {
    Floor(2.0f, "Floor");
    PlayerMove* move = MakeMover({0, 0, 0});
    // Gives the mover a forward speed, so that the zero speed checked below shows SnapTo clearing
    // it.
    move->Move(1.0f);
    const Quat given = Quat::Euler(25, 90, 10);  // tilted: only its heading counts
    move->SnapTo({4, 5.5f, 1}, given, true);
    // A fall from 5.5 to the floor at 2 could not end within one frame. Being grounded here means
    // that SnapTo itself put the body down.
    Step();
    EXPECT_TRUE(move->IsGrounded());
    EXPECT_NEAR(move->transform()->position().y - 0.5f, 2.0f, 0.06f);
    EXPECT_NEAR(move->transform()->position().x, 4.0f, 1e-3f);
    EXPECT_TRUE(eng::ApproxEqual(move->YawForward(), Vec3::Right()) ||
                (move->YawForward() - Vec3::Right()).Length() < 1e-3f);
    EXPECT_EQ(move->CurForwardSpeed(), 0.0f);
    EXPECT_EQ(move->VertSpeed(), 0.0f);
    EXPECT_FALSE(move->IsJumping());
}

TEST_F(PlayerMoveTest, SnapToInsideTheGroundLiftsTheBodyOut) {
    Floor(0.0f);
    PlayerMove* move = MakeMover({0, 0, 0});
    // At y = 0.2 the feet would be 0.3 below the floor. No Step follows, so the lift to about 0.5
    // has to happen inside SnapTo.
    move->SnapTo({0, 0.2f, 0}, Quat{}, true);
    EXPECT_GE(move->transform()->position().y, 0.5f - 1e-3f);
    EXPECT_LE(move->transform()->position().y, 0.56f);
}

TEST_F(PlayerMoveTest, RotateTurnsAboutUpByRotSpeed) {
    Floor();
    PlayerMove* move = MakeMover({0, 0.55f, 0});
    move->rotSpeed = 90.0f;
    Step();
    for (int i = 0; i < 60; ++i)
        move->Rotate(1.0f), Step();
    // A full second at 90 degrees per second: facing world right.
    EXPECT_NEAR(move->YawForward().x, 1.0f, 1e-2f);
    EXPECT_NEAR(move->Up().y, 1.0f, 1e-5f);
}

TEST_F(PlayerMoveTest, AWallStopsTheBody) {
    Floor();
    // The box is centred at z = 3 and is 2 deep, so its near face is at z = 2. A body with a
    // half-width of 0.5 stops near z = 1.5, although 120 frames at speed 6 would carry it 12
    // units.
    Box("Trunk", {0, 2, 3}, {2, 4, 2}, "Tree");
    PlayerMove* move = MakeMover({0, 0.55f, 0});
    move->moveSpeed = 6.0f;
    Step();
    for (int i = 0; i < 120; ++i)
        move->Move(1.0f), Step();
    EXPECT_LT(move->transform()->position().z, 2.0f - 0.5f + 1e-2f);
    EXPECT_GT(move->transform()->position().z, 1.3f);
}

// In the forest the body only turns about world up; the model pitches with the slope and never
// rolls sideways.
TEST_F(PlayerMoveTest, OnAForestSlopeTheBodyStaysUprightAndTheModelOnlyPitches) {
    Slope(20.0f);
    PlayerMove* move = MakeMover({0, 2, 0});
    move->gravity = -20.0f;
    // The heading of 45 degrees runs diagonally to the slope, so the surface leans sideways as
    // well as forwards as seen from the body. Facing straight up the slope would not show whether
    // roll is suppressed.
    move->SnapTo({0, 2, 0}, Quat::Euler(0, 45, 0), true);
    Step(30);
    EXPECT_NEAR(move->Up().y, 1.0f, 1e-5f) << "the body never tilts";
    const Quat g = move->GraphicRotation();
    const Vec3 right = move->YawRotation() * Vec3::Right();
    // With no roll, the model's right axis equals the right axis of the bare heading. Pitching
    // turns the model about that axis and so leaves it unchanged.
    EXPECT_NEAR(eng::Dot(g * Vec3::Right(), right), 1.0f, 1e-4f) << "no roll";
    EXPECT_GT(eng::Angle(g * Vec3::Up(), Vec3::Up()), 5.0f) << "the model pitches";
}

// Outside the forest the body aligns itself to the surface, up to maxGroundTiltAngle.
TEST_F(PlayerMoveTest, InTheCottageTheBodyAlignsToTheSurfaceWithinTheTiltLimit) {
    PlayerManager* pm = RegisterPlayerManager();
    pm->curLocation = PlayerContext::LocationType::House_Lobby;
    for (const float degrees : {20.0f, 70.0f}) {
        SCOPED_TRACE(degrees);
        Slope(degrees);
        PlayerMove* move = MakeMover({0, 1, 0});
        move->gravity = -20.0f;
        move->SnapTo({0, 1.0f, 0}, Quat{}, true);
        Step(60);
        // A slope of 20 degrees is followed in full, while one of 70 is cut to the limit of 50.
        EXPECT_NEAR(eng::Angle(move->Up(), Vec3::Up()), std::min(degrees, 50.0f), 0.5f);
        // Clears the slope and then the mover at once, without waiting for a frame, so that the
        // second slope is tested alone.
        for (auto* g : eng::FindObjectsOfType<eng::BoxCollider>())
            eng::Object::DestroyImmediate(g->gameObject());
        eng::Object::DestroyImmediate(move->gameObject());
    }
}

TEST_F(PlayerMoveTest, TurnTowardsIsLimitedByTheTurnSpeedAndGetAngleToMeasuresIt) {
    Floor();
    PlayerMove* move = MakeMover({0, 0.55f, 0});
    Step();
    EXPECT_NEAR(move->GetAngleTo(Vec3::Right()), 90.0f, 1e-3f);
    EXPECT_EQ(move->GetAngleTo(Vec3::Up()), 0.0f) << "a direction along up has no heading";
    // The speed is in degrees per second and the call covers one frame, so dividing by kFrame
    // allows exactly 30 degrees: 90 becomes 60.
    move->TurnTowards(Vec3::Right(), 30.0f / kFrame);
    EXPECT_NEAR(move->GetAngleTo(Vec3::Right()), 60.0f, 0.1f);
    // Allows 1000 degrees where about 119 are needed. The turn must stop at the target instead of
    // going past it.
    move->TurnTowards(Vec3{-1, 0, 0.01f}, 1000.0f / kFrame);
    EXPECT_NEAR(move->GetAngleTo(Vec3{-1, 0, 0.01f}), 0.0f, 0.1f);
}

TEST(PlayerSurfaceMathTest, LimitTiltClampsToTheMaximumAndFallsBackToUp) {
    struct Case {
        Vec3 normal;
        float expected;
    };
    const float s70 = std::sin(70 * eng::mathf::kDeg2Rad),
                c70 = std::cos(70 * eng::mathf::kDeg2Rad);
    // The first normal shows that length does not matter, and the zero vector falls back to up.
    // The one pointing straight down has no tilt direction of its own, yet must still give a unit
    // vector 50 degrees from up.
    for (const Case c : {Case{{0, 2, 0}, 0}, Case{{s70, c70, 0}, 50}, Case{{0, 0, 0}, 0},
                         Case{{0, -1, 0}, 50}, Case{{0, c70, -s70}, 50}}) {
        const Vec3 n = PlayerSurfaceMath::LimitTilt(c.normal, 50.0f);
        EXPECT_NEAR(n.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(eng::Angle(n, Vec3::Up()), c.expected, 1e-3f);
    }
}

TEST(PlayerSurfaceMathTest, YawForwardFallsBackForDegenerateDirections) {
    // The height is dropped before normalising: {3, 5, 0} becomes {3, 0, 0} and so world right. A
    // direction along up leaves nothing, so the second argument is used, and world forward if that
    // is zero too.
    EXPECT_TRUE(eng::ApproxEqual(PlayerSurfaceMath::GetYawForward(Vec3{3, 5, 0}, Vec3::Back()),
                                 Vec3::Right()));
    EXPECT_TRUE(
        eng::ApproxEqual(PlayerSurfaceMath::GetYawForward(Vec3::Up(), Vec3::Back()), Vec3::Back()));
    EXPECT_TRUE(
        eng::ApproxEqual(PlayerSurfaceMath::GetYawForward(Vec3::Up(), Vec3{}), Vec3::Forward()));
    // A zero up vector gives no surface to align to, so the rotation comes back unchanged.
    const Quat r = PlayerSurfaceMath::AlignRotationUp(Quat::Euler(0, 30, 0), Vec3{});
    EXPECT_FLOAT_EQ(eng::Quat::Angle(r, Quat::Euler(0, 30, 0)), 0.0f);
}

}  // namespace
}  // namespace player_test
