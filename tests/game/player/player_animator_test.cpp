/*
 * Runs the idle, walk and jump animation driver on a real mover and animator, one fixed frame at a
 * time, and checks the animator parameters it writes. `Build` puts the components on one object,
 * lets a hook change them, sends the init message and then lets the mover settle. From there a
 * test sets input or the `Driver` fields, calls `Step` and reads parameters, states or timers. The
 * hub's `horAxis` is global, so it is cleared after each test. Times are counted in frames at 60
 * per second, so 300 frames are the 5 seconds of calm before an idle variant.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_animator.hpp"
#include "tests/game/player/player_fixture.hpp"

using namespace player_test;
using Idle = PlayerAnimator::IdleType;

namespace {

// Steers the mover every frame the way the brain's move command does.
class Driver : public eng::Component {
  public:
    // Must be set before the first frame, because `Update` uses it unchecked; `Build` does so
    // right after adding the component.
    PlayerMove* move = nullptr;
    float forward = 0.0f;
    float turn = 0.0f;
    void Update() override { move->TryMove(turn, forward); }
};

// The mouse's mover on a floor, with the authored player controller and the animation driver.
class PlayerAnimatorTest : public PlayerWorldTest {
  protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        // A fixed seed makes the draws from the global generator come out the same on every run.
        eng::Random::Global().Seed(7);
    }
    void TearDown() override {
        // The axis is static and would outlive the test; left nonzero, it would keep the next test
        // in the default idle.
        Tolmek::Input::horAxis = 0.0f;
        PlayerWorldTest::TearDown();
    }

    // `before` runs once every component is in place, before the brain's "Init".
    void Build(std::function<void(PlayerAnimatorTest&)> before = nullptr,
               eng::AnimatorControllerPtr controller = nullptr) {
        // A test that needs other ground sets `floor_` before calling `Build`, as the slope test
        // does.
        if (!floor_) floor_ = Floor();
        move = MakeMover({0, 0.55f, 0});
        move->gravity = -20.0f;
        move->jumpHeight = 10.0f;
        driver = move->gameObject()->AddComponent<Driver>();
        driver->move = move;
        animator = move->gameObject()->AddComponent<eng::Animator>();
        animator->SetRuntimeAnimatorController(
            controller ? controller : eng::AnimatorControllers::Load("animators/player.json"));
        driver_ = move->gameObject()->AddComponent<PlayerAnimator>();
        if (before) before(*this);
        // Sent after the hook, so the driver already finds the hook's idle list, health or
        // animator flags when it handles the message.
        move->gameObject()->SendMessage(PlayerAnimator::kInitMessage);
        // These ten frames already count as calm, so a test that expects a variant at frame 300
        // sees it about 290 frames after `Build`.
        Step(10);  // settles onto the floor
    }

    int IdleTypeParam() const { return animator->GetInteger(PlayerAnimator::kIdleType); }

    // The variants started over `frames` frames: (frame, type), starting with the one running.
    std::vector<std::pair<int, int>> Variants(int frames) {
        std::vector<std::pair<int, int>> seen;
        // Only a change to a nonzero type is recorded. A variant already running at the call is
        // not listed, and one that restarts with the same type goes unseen. Frame numbers count
        // from 1 at the call.
        int last = IdleTypeParam();
        for (int f = 1; f <= frames; ++f) {
            Step();
            const int now = IdleTypeParam();
            if (now != last && now != 0) seen.push_back({f, now});
            last = now;
        }
        return seen;
    }

  public:  // the case tables below author these
    eng::BoxCollider* floor_ = nullptr;
    PlayerMove* move = nullptr;
    Driver* driver = nullptr;
    eng::Animator* animator = nullptr;
    PlayerAnimator* driver_ = nullptr;
};

TEST_F(PlayerAnimatorTest, SpeedParametersFollowTheSignedForwardSpeed) {
    Build();
    driver->forward = 1.0f;
    Step(20);
    EXPECT_NEAR(animator->GetFloat("forwardSpeed"), move->MoveSpeed(), 1e-4f);
    EXPECT_NEAR(animator->GetFloat("signedForwardSpeed"), move->MoveSpeed(), 1e-4f);
    // The blend from idle may still be under way after 20 frames, so Walk may be either the
    // current state or the next one.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk") ||
                animator->GetNextAnimatorStateInfo(0).IsName("Walk"));

    driver->forward = -1.0f;  // backwards at half speed at most
    Step(2);
    EXPECT_NEAR(animator->GetFloat("signedForwardSpeed"), -0.5f * move->MoveSpeed(), 1e-4f);
    // `forwardSpeed` is the magnitude of the signed value: an input of -1 gives -0.5 times the
    // move speed in one and +0.5 times in the other.
    EXPECT_NEAR(animator->GetFloat("forwardSpeed"), 0.5f * move->MoveSpeed(), 1e-4f);
    EXPECT_FALSE(animator->GetBool("isFalling"));
}

TEST_F(PlayerAnimatorTest, VertSpeedIsWrittenOnlyInTheJumpStatesAndFallingClearsAtEachJump) {
    Build();
    // A marker value that any write on the ground would replace.
    animator->SetFloat("vertSpeed", 123.0f);
    Step(30);
    EXPECT_FLOAT_EQ(animator->GetFloat("vertSpeed"), 123.0f) << "left alone on the ground";

    // Set by hand so the clearing can be seen. The check follows `TryJump` without a frame in
    // between, so the jump itself has to clear it.
    animator->SetBool("isFalling", true);
    ASSERT_TRUE(move->TryJump());
    EXPECT_FALSE(animator->GetBool("isFalling")) << "cleared at the jump";
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(PlayerAnimator::kJumpStartPath));
    // The first frame enters the jump state; the speed is compared only after a second one.
    Step();
    EXPECT_NEAR(animator->GetFloat("vertSpeed"), move->VertSpeed(), 1e-4f);
    EXPECT_GT(animator->GetFloat("vertSpeed"), 0.0f) << "rising";

    bool fell = false;
    float lastAirborne = 0.0f;
    // Stops at the first grounded frame after a fall, or after 2 seconds. Asking for the fall
    // first keeps a grounded report early in the jump from ending the loop.
    for (int f = 0; f < 120 && !(fell && move->IsGrounded()); ++f) {
        Step();
        fell = fell || animator->GetBool("isFalling");
        // Read on the landing frame too, so it ends as the last value written before the parameter
        // is left alone again.
        lastAirborne = animator->GetFloat("vertSpeed");
    }
    EXPECT_TRUE(fell) << "away from the ground the model falls";
    ASSERT_TRUE(move->IsGrounded());
    EXPECT_LT(lastAirborne, 0.0f) << "descending";
    Step(30);
    EXPECT_FLOAT_EQ(animator->GetFloat("vertSpeed"), lastAirborne)
        << "kept while landing and on the ground";
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(PlayerAnimatorTest, IdleVariantsStartAfterFiveCalmSecondsNeverRepeatAndLastTheirDraw) {
    Build();
    // One minute. With the first start at 5 s and at most 6 s per variant, starts come no later
    // than 5, 11, 17 and so on up to 59 s, which makes ten; asking for eight leaves room.
    const auto seen = Variants(60 * 60);
    ASSERT_GE(seen.size(), 8u);
    // 10 settling frames already counted.
    EXPECT_NEAR(seen[0].first + 10, 300, 2) << "the first variant after 5 s of calm";
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_NE(seen[i].second, seen[i - 1].second) << "variant " << i;
        // The time from one start to the next is the length of the earlier variant, hence `i - 1`
        // in the messages. Two frames of slack cover the rounding to whole frames.
        const float lasted = (seen[i].first - seen[i - 1].first) * kFrame;
        EXPECT_GE(lasted, 3.0f - 2 * kFrame) << "variant " << i - 1;
        EXPECT_LE(lasted, 6.0f + 2 * kFrame) << "variant " << i - 1;
    }
    EXPECT_NE(driver_->CurIdleType(), Idle::Default);
    // The count towards the next variant stands still while variants are running.
    EXPECT_TRUE(driver_->IdleStartTimer().IsPaused());

    // Calm ends: back to the default idle in that frame, and the count starts over.
    Tolmek::Input::horAxis = 1.0f;
    Step();
    EXPECT_EQ(IdleTypeParam(), 0);
    EXPECT_EQ(driver_->CurIdleType(), Idle::Default);
    Tolmek::Input::horAxis = 0.0f;
    // The count began again when the input ended, so here the first variant is due at 300 with no
    // settling frames to add.
    const auto after = Variants(400);
    ASSERT_FALSE(after.empty());
    EXPECT_NEAR(after[0].first, 300, 2);
}

// One way to end the calm: `apply` is handed to `Build` as its hook, and `name` becomes part of
// the test name.
struct CalmBreaker {
    const char* name;
    std::function<void(PlayerAnimatorTest&)> apply;
};

class PlayerAnimatorCalmTest : public PlayerAnimatorTest,
                               public ::testing::WithParamInterface<CalmBreaker> {};

TEST_P(PlayerAnimatorCalmTest, KeepsTheDefaultIdle) {
    Build(GetParam().apply);
    // Eight seconds, well past the 5 at which a calm player gets its first variant; without a
    // breaker the check would fail near frame 290.
    for (int f = 0; f < 8 * 60; ++f) {
        Step();
        ASSERT_EQ(IdleTypeParam(), 0) << GetParam().name << " at frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Breakers, PlayerAnimatorCalmTest,
    ::testing::Values(
        CalmBreaker{"turning input", [](PlayerAnimatorTest&) { Tolmek::Input::horAxis = 0.5f; }},
        CalmBreaker{"turning on the spot",
                    [](PlayerAnimatorTest& t) {
                        t.driver->turn = 0.05f;  // 0.25 degrees a frame
                        // No turning input, so the rotation of the body alone has to break the
                        // calm.
                        Tolmek::Input::horAxis = 0.0f;
                    }},
        CalmBreaker{"combat",
                    [](PlayerAnimatorTest& t) {
                        auto* agressor = t.move->gameObject()->AddComponent<PlayerAgressor>();
                        // Longer than the 8 seconds the test runs.
                        agressor->aggressionDuration = 100.0f;
                        auto* creature = eng::GameObject::Create("Badger");
                        creature->SetActive(false);
                        agressor->OnEnemyAddAggro(creature->AddComponent<AIBrain>());
                        // A failed ASSERT leaves only this lambda; `Build` and the test's loop
                        // still go on.
                        ASSERT_TRUE(agressor->IsInCombat());
                    }},
        CalmBreaker{"eating", [](PlayerAnimatorTest& t) { t.animator->SetBool("isEating", true); }},
        CalmBreaker{"drinking",
                    [](PlayerAnimatorTest& t) { t.animator->SetBool("isDrinking", true); }},
        CalmBreaker{"dead",
                    [](PlayerAnimatorTest& t) {
                        // Health is zero before the init message, so the player counts as dead
                        // from the first frame on.
                        t.move->gameObject()->AddComponent<DamageTaker>()->curHealth = 0.0f;
                    }}),
    [](const auto& info) {
        // Test names may not contain spaces: "turning on the spot" becomes "turning_on_the_spot".
        std::string n = info.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST_F(PlayerAnimatorTest, SlopeSteeperThanTheTiltLimitKeepsTheDefaultIdle) {
    floor_ = Slope(45.0f);
    RegisterPlayerManager()->curLocation = PlayerContext::LocationType::House_Lobby;
    Build();
    move->SnapTo({0, 1.0f, 0}, eng::Quat{}, true);
    Step(60);  // the body aligns itself to the slope
    // Makes sure the body really leans with the slope; on an upright body the check below would
    // say nothing about the tilt limit.
    ASSERT_GT(eng::Angle(eng::Vec3::Up(), move->Up()), 40.0f);
    Step(8 * 60);
    EXPECT_EQ(IdleTypeParam(), 0);
}

TEST_F(PlayerAnimatorTest, OneEntryRepeatsBackToBackAndAnInvertedRangeLastsItsMinimum) {
    // With a single entry there is no other variant to change to, so the same one has to follow
    // itself. The range runs from 5 down to 2, and the duration comes out as its first value, 5.
    Build([](PlayerAnimatorTest& t) { t.driver_->idleAnimations = {{Idle::Lie, {5.0f, 2.0f}}}; });
    // Together with the 10 settling frames this is frame 305, just after the variant started at
    // about 300.
    Step(295);
    ASSERT_EQ(IdleTypeParam(), 3);
    EXPECT_FLOAT_EQ(driver_->IdleDurationTimer().Interval(), 5.0f);
    int restarts = 0;
    float prevLeft = driver_->IdleDurationTimer().TimeLeft();
    for (int f = 0; f < 12 * 60; ++f) {
        Step();
        ASSERT_EQ(IdleTypeParam(), 3) << "frame " << f;
        const float left = driver_->IdleDurationTimer().TimeLeft();
        // The type stays 3 across a restart, so the restart shows only in the timer: the time left
        // falls until it is set again, and a rise marks a new run.
        if (left > prevLeft) ++restarts;
        prevLeft = left;
    }
    // The loop covers about frames 305 to 1025. Runs of 300 frames restart near 600 and 900, and
    // the next would come near 1200.
    EXPECT_EQ(restarts, 2) << "12 s of 5 s variants, back to back";
}

TEST_F(PlayerAnimatorTest, EmptyListStaysInTheDefaultIdleAndTheCountRestarts) {
    Build([](PlayerAnimatorTest& t) { t.driver_->idleAnimations.clear(); });
    float prevLeft = driver_->IdleStartTimer().TimeLeft();
    int restarts = 0;
    for (int f = 0; f < 12 * 60; ++f) {
        Step();
        ASSERT_EQ(IdleTypeParam(), 0);
        const float left = driver_->IdleStartTimer().TimeLeft();
        if (left > prevLeft) ++restarts;
        prevLeft = left;
    }
    // The count runs out near frames 300 and 600 and starts over each time; the loop ends near
    // 730, before the third.
    EXPECT_EQ(restarts, 2);
}

TEST_F(PlayerAnimatorTest, ControllerWithoutIdleTypeGetsNoVariantsButSpeedsAreDriven) {
    std::string error;
    // A minimal controller with the speed and falling parameters but no idle type, and with Idle
    // as its one state.
    auto bare = eng::RuntimeAnimatorController::FromJson(eng::Json::parse(R"({"parameters": [
        {"name": "forwardSpeed", "type": "Float"}, {"name": "signedForwardSpeed", "type": "Float"},
        {"name": "vertSpeed", "type": "Float"}, {"name": "isFalling", "type": "Bool"}],
        "layers": [{"name": "Base Layer", "states": [{"name": "Idle"}]}]})"),
                                                         "inline", error);
    ASSERT_TRUE(bare) << error;
    Build(nullptr, bare);
    driver->forward = 1.0f;
    Step(5);
    EXPECT_NEAR(animator->GetFloat("forwardSpeed"), move->MoveSpeed(), 1e-4f);
    driver->forward = 0.0f;
    Step(8 * 60);
    EXPECT_EQ(driver_->CurIdleType(), Idle::Default);
    // The timer is paused only while a variant runs, and none could start here.
    EXPECT_FALSE(driver_->IdleStartTimer().IsPaused());
}

}  // namespace
