/*
 * Checks clips at two levels: one curve sampled directly, then whole clips played by an animator
 * on a small hierarchy. The animator sits on the root and writes to its children, so the tests
 * step it by hand and read the local transforms of the part and the tip. Sizes and times are
 * chosen so that each expected pose can be worked out from clip time, state speed and blend
 * weight. The last group feeds in broken files and values and checks both the error text and what
 * still plays.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animation_clip.hpp"
#include "tests/engine/anim/anim_fixture.hpp"

using namespace eng;

namespace {

// One sample of the curve; expected is the fraction of the peak value (4, -4, 8) reached at that
// time, so one number checks all three axes.
struct CurveCase {
    CurveInterpolation interpolation;
    float time;
    float expected;
};

class CurveSampleTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveSampleTest, ReadsBetweenAndBeyondItsKeys) {
    const CurveCase c = GetParam();
    Vec3Curve curve;
    curve.interpolation = c.interpolation;
    // Rises during the first second, holds for the second one and falls during the third. Times
    // before the first key or after the last one read that key's value.
    curve.keys = {{0.0f, {0, 0, 0}}, {1.0f, {4, -4, 8}}, {2.0f, {4, -4, 8}}, {3.0f, {0, 0, 0}}};
    const Vec3 v = curve.Sample(c.time);
    EXPECT_NEAR(v.x, c.expected * 4.0f, 1e-4f);
    EXPECT_NEAR(v.y, c.expected * -4.0f, 1e-4f);
    EXPECT_NEAR(v.z, c.expected * 8.0f, 1e-4f);
}

// At 2.75 the linear fall is three quarters done, which leaves 0.25. The smooth figure follows 3t²
// - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625. The fall mirrors it, so 2.25 leaves 1 -
// 0.15625.
INSTANTIATE_TEST_SUITE_P(
    Keys, CurveSampleTest,
    ::testing::Values(CurveCase{CurveInterpolation::Linear, -1.0f, 0.0f},
                      CurveCase{CurveInterpolation::Linear, 0.25f, 0.25f},
                      CurveCase{CurveInterpolation::Linear, 1.5f, 1.0f},
                      CurveCase{CurveInterpolation::Linear, 2.75f, 0.25f},
                      CurveCase{CurveInterpolation::Linear, 9.0f, 0.0f},
                      // Smooth eases: a quarter of the way in time is 0.15625 of the way.
                      CurveCase{CurveInterpolation::Smooth, 0.25f, 0.15625f},
                      CurveCase{CurveInterpolation::Smooth, 0.5f, 0.5f},
                      CurveCase{CurveInterpolation::Smooth, 2.25f, 1.0f - 0.15625f},
                      CurveCase{CurveInterpolation::Smooth, 1.0f, 1.0f}));

// A model "Mouse" with a part "Part" and its child "Tip", animated by inline controllers over
// the clips of this folder's content.
class AnimationClipTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        root_ = GameObject::Create("Mouse");
        part_ = GameObject::Create("Part");
        part_->transform()->SetParent(root_->transform(), false);
        tip_ = GameObject::Create("Tip");
        tip_->transform()->SetParent(part_->transform(), false);
        // A rest pose other than identity lets a test tell "returned to rest" from "reset to no
        // rotation".
        tip_->transform()->SetLocalRotation(Quat::Euler(0, 10, 0));
    }
    Animator* Animate(const std::string& controllerJson) {
        auto* a = root_->AddComponent<Animator>();
        a->SetRuntimeAnimatorController(Parse(controllerJson));
        return a;
    }
    Vec3 PartPosition() const { return part_->transform()->localPosition(); }
    // Measures the whole turn away from identity in degrees, without a sign, so it equals the yaw
    // only while the tip turns about y alone.
    float TipYaw() const {
        return Quat::Angle(Quat::Identity(), tip_->transform()->localRotation());
    }

    GameObject* root_ = nullptr;
    GameObject* part_ = nullptr;
    GameObject* tip_ = nullptr;
};

// Two ways out of A: "go" blends into B over half a second, while "hold" gives no duration and
// switches at once. Hold plays the same clip as A, so any difference in the pose comes from its
// loop and speed settings.
constexpr const char* kSlideLift = R"({"parameters": [{"name": "go", "type": "Bool"},
    {"name": "hold", "type": "Bool"}],
  "layers": [{"name": "Base Layer", "states": [
    {"name": "A", "clip": "animations/slide.json", "transitions": [
      {"to": "B", "duration": 0.5, "conditions": [{"parameter": "go", "mode": "If"}]},
      {"to": "Hold", "conditions": [{"parameter": "hold", "mode": "If"}]}]},
    {"name": "B", "clip": "animations/lift.json"},
    {"name": "Hold", "clip": "animations/slide.json", "loop": false, "speed": 2}]}]})";

TEST_F(AnimationClipTest, LoopingStateWrapsAndAStateThatDoesNotLoopHoldsItsLastKey) {
    Animator* a = Animate(kSlideLift);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 1.0f) << "the clip's length";
    Run(a, 1.25f);
    EXPECT_NEAR(PartPosition().x, 0.25f, 1e-3f) << "the loop wraps to its start";

    a->SetBool("hold", true);
    // A zero step evaluates the transitions and writes the pose without moving any clock, so the
    // new state is seen at time 0.
    a->Update(0.0f);
    EXPECT_NEAR(PartPosition().x, 0.0f, 1e-3f) << "the new state starts at its beginning";
    // 0.25 s at speed 2 is 0.5 s of clip time, and the slide moves x by 1 per second. The next run
    // goes far past the clip's end.
    Run(a, 0.25f);
    EXPECT_NEAR(PartPosition().x, 0.5f, 1e-3f) << "the state's speed 2 doubles the pace";
    Run(a, 2.0f);
    EXPECT_NEAR(PartPosition().x, 1.0f, 1e-4f) << "held at the last key";
}

TEST_F(AnimationClipTest, TransitionBlendsTheOutgoingAndIncomingPosesByItsProgress) {
    Animator* a = Animate(kSlideLift);
    Run(a, 0.5f);
    a->SetBool("go", true);
    // Starts the blend with no time passed, so the incoming weight is still 0.
    a->Update(0.0f);
    ASSERT_TRUE(a->IsInTransition(0));
    EXPECT_NEAR(PartPosition().x, 0.5f, 1e-3f) << "at its start the blend is all outgoing";
    EXPECT_NEAR(TipYaw(), 10.0f, 0.05f) << "the slide leaves the tip at its rest pose";

    // Half of the 0.5 s blend. The outgoing slide keeps running meanwhile, from 0.5 to 0.75, so
    // its share of x is 0.75 * 0.5 = 0.375.
    a->Update(0.25f);
    ASSERT_EQ(a->GetNextAnimatorClipInfo(0).size(), 1u);
    EXPECT_NEAR(a->GetNextAnimatorClipInfo(0)[0].weight, 0.5f, 1e-4f);
    EXPECT_EQ(a->GetNextAnimatorClipInfo(0)[0].clipName, "lift") << "the clip file's name";
    EXPECT_NEAR(a->GetCurrentAnimatorClipInfo(0)[0].weight, 0.5f, 1e-4f);
    // Outgoing (0.75, 0, 0) and incoming (0, 2, 0) at weight 0.5.
    EXPECT_NEAR(PartPosition().x, 0.375f, 1e-3f);
    EXPECT_NEAR(PartPosition().y, 1.0f, 1e-3f);
    // The tip: rest 10° and the lift's 22.5° half way.
    EXPECT_NEAR(TipYaw(), 16.25f, 0.05f);

    // The blend is over and B has been playing for its whole 0.5 s, which is why the tip is at 45°
    // and not at the start of the lift.
    a->Update(0.25f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_NEAR(PartPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(PartPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(TipYaw(), 45.0f, 0.05f);

    a->Play("A", 0, 0.0f);
    a->Update(0.0f);
    EXPECT_NEAR(TipYaw(), 10.0f, 0.05f) << "a part no clip drives returns to its rest pose";
    EXPECT_NEAR(PartPosition().y, 0.0f, 1e-4f);
}

TEST_F(AnimationClipTest, MissingChildPathIsOneErrorNamingClipPathAndObjectAndTheRestPlays) {
    // Must exist before the animator is built, so that an error logged while the clip is bound is
    // caught as well as one logged during updates.
    LogCapture log;
    Animator* a = Animate(R"({"layers": [{"name": "Base Layer", "states": [
        {"name": "Grow", "clip": "animations/missing.json"}]}]})");
    // Ten updates, which would give ten errors if the missing path were reported on each of them.
    Run(a, 0.5f);
    EXPECT_EQ(log.CountOfType(LogType::Error), 1) << "logged once, not every frame";
    EXPECT_TRUE(log.Contains("animations/missing.json", LogType::Error));
    EXPECT_TRUE(log.Contains("'Nope/Gone'", LogType::Error));
    EXPECT_TRUE(log.Contains("'Mouse'", LogType::Error));
    EXPECT_NEAR(part_->transform()->localScale().x, 2.0f, 1e-3f) << "the found part plays";
}

TEST_F(AnimationClipTest, BadClipFileIsAnErrorAndTheControllerAndOtherClipsLoad) {
    LogCapture log;
    Animator* a = Animate(R"({"layers": [{"name": "Base Layer", "states": [
        {"name": "Bad", "clip": "animations/bad_clip.json", "length": 2},
        {"name": "Good", "clip": "animations/slide.json"},
        {"name": "Gone", "clip": "animations/no_such_clip.json"}]}]})");
    // A state whose clip fails to load costs only that state; the controller is still built and
    // assigned.
    ASSERT_TRUE(a->runtimeAnimatorController());
    EXPECT_TRUE(log.Contains("animations/bad_clip.json", LogType::Error));
    EXPECT_TRUE(log.Contains("key times must grow", LogType::Error));
    EXPECT_TRUE(log.Contains("unknown property 'colour'", LogType::Error));
    EXPECT_TRUE(log.Contains("animations/no_such_clip.json", LogType::Error));
    EXPECT_TRUE(log.Contains("'Base Layer.Bad' plays nothing", LogType::Warning));

    Run(a, 0.5f);
    EXPECT_NEAR(PartPosition().x, 0.0f, 1e-4f) << "the bad state plays nothing";
    // The start time is a fraction of the state's length: 0.5 of the one second slide puts x at
    // 0.5.
    a->Play("Good", 0, 0.5f);
    a->Update(0.0f);
    EXPECT_NEAR(PartPosition().x, 0.5f, 1e-4f);
}

TEST_F(AnimationClipTest, AClipWithAWrongTypedOrNonFiniteValueIsAnErrorNotAThrow) {
    // Each file breaks one rule: a value of the wrong type, a length that is not finite, and a key
    // of 1e39, which is beyond a float's largest value of about 3.4e38.
    struct Case {
        const char* path;
        const char* error;
    } cases[] = {
        {"animations/interpolation_list.json", "type must be string"},
        {"animations/huge_length.json", "\"length\" must be a finite number above 0"},
        {"animations/huge_key.json", "a key [0.5,1e+39,0,0] holds a number that is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_EQ(AnimationClips::Load(c.path), nullptr);
        EXPECT_TRUE(log.Contains(
            std::string("Animation clip '") + c.path + "' could not be loaded: ", LogType::Error));
        EXPECT_TRUE(log.Contains(c.error, LogType::Error));
    }
}

TEST_F(AnimationClipTest, ANonFiniteStateSpeedOrLengthIsRefused) {
    // Both numbers fit the double that JSON parsing yields but not a float, so they must be caught
    // as not finite. The whole controller is refused, unlike the case of a bad clip file.
    for (const char* field : {R"("speed": 1e308)", R"("length": -1e39)"}) {
        SCOPED_TRACE(field);
        std::string error;
        const auto c = RuntimeAnimatorController::FromJson(
            Json::parse(std::string(R"({"layers": [{"name": "Base Layer", "states": [{"name": "A",
                "clip": "animations/slide.json", )") +
                        field + "}]}]}"),
            "inline", error);
        EXPECT_EQ(c, nullptr);
        EXPECT_NE(error.find("is not a finite number"), std::string::npos) << error;
    }
}

TEST_F(AnimationClipTest, ReplacedPartIsFoundAgainByItsPath) {
    Animator* a = Animate(kSlideLift);
    Run(a, 0.5f);
    // From here on part_ points to a destroyed object, so the test reads the replacement directly
    // and leaves PartPosition alone.
    Object::Destroy(part_);
    Frames(1);
    auto* fresh = GameObject::Create("Part");
    fresh->transform()->SetParent(root_->transform(), false);
    // Starts at a height that neither clip writes, so the later 2 and 0 can only have come from
    // the animator.
    fresh->transform()->SetLocalPosition({0, 5, 0});
    a->Play("B", 0, 0.0f);
    a->Update(0.0f);
    EXPECT_NEAR(fresh->transform()->localPosition().y, 2.0f, 1e-4f);
    a->Play("A", 0, 0.0f);
    a->Update(0.0f);
    EXPECT_NEAR(fresh->transform()->localPosition().y, 0.0f, 1e-4f)
        << "the slide drives the whole position";
}

}  // namespace
