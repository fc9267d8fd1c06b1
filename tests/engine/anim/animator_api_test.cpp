/*
 * Covers the calls that game code makes on an animator: parameters, Play and CrossFade, swapping
 * the controller or avatar, enabling, and loading through authored fields. Requests to change
 * state are stored and take effect in the next Update, so the tests follow them with Update(0),
 * which applies them without passing time. Most expected numbers come from the shared locomotion
 * controller, where Idle lasts 1 s, Jump Start 0.5 s and Walk 0.8 s. Wrong names are reported
 * through the log and leave the animator's state as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/anim_system.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/time/time.hpp"
#include "tests/engine/anim/anim_fixture.hpp"

using namespace eng;

namespace {

class AnimatorApiTest : public AnimTest {};

TEST_F(AnimatorApiTest, ParametersByNameAndHashWithKindsAndDefaults) {
    Animator* a = Locomotion();
    ASSERT_EQ(a->parameterCount(), 5);
    EXPECT_EQ(a->parameters()[3].name, "Jump");
    EXPECT_EQ(a->parameters()[3].type, AnimatorControllerParameterType::Trigger);
    // A name and its hash address the same parameter, so values written by one are read back by
    // the other below.
    const int32_t speed = Animator::StringToHash("speed");
    EXPECT_TRUE(a->HasParameter("speed"));
    EXPECT_TRUE(a->HasParameter(speed, AnimatorControllerParameterType::Float));
    EXPECT_FALSE(a->HasParameter(speed, AnimatorControllerParameterType::Int));
    // Names must match in full; "idle" does not find "idleType".
    EXPECT_FALSE(a->HasParameter("idle"));
    a->SetFloat(speed, 2.5f);
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 2.5f);
    a->SetInteger(HashString("idleType"), 3);
    EXPECT_EQ(a->GetInteger("idleType"), 3);
    a->SetBool("grounded", true);
    EXPECT_TRUE(a->GetBool(HashString("grounded")));
}

TEST_F(AnimatorApiTest, MissingOrMistypedParameterWarnsOnceNamingTheObject) {
    Animator* a = Locomotion("Field Mouse");
    LogCapture log;
    // Three writes and the read below are four uses of one wrong name, yet a single warning is
    // expected.
    for (int i = 0; i < 3; ++i)
        a->SetFloat("sped", 1.0f);
    EXPECT_FLOAT_EQ(a->GetFloat("sped"), 0.0f);
    EXPECT_EQ(log.CountOfType(LogType::Warning), 1) << "repeated per-frame calls warn once";
    EXPECT_TRUE(log.Contains("Field Mouse", LogType::Warning));
    EXPECT_TRUE(log.Contains("'sped'", LogType::Warning));

    log.Clear();
    // A write of the wrong type is dropped without conversion, so speed keeps its default of 0.
    a->SetInteger("speed", 2);  // a float parameter
    EXPECT_TRUE(log.Contains("is a Float, not a Int", LogType::Warning));
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.0f);
    // No name is known for this hash, so the warning can only show the number.
    a->SetBool(12345, true);
    EXPECT_TRUE(log.Contains("#12345", LogType::Warning));

    // An animator without a controller has no parameters, states or layers. Calls on it must warn
    // or return a default, and Update must simply do nothing harmful.
    auto* bare = GameObject::Create("Bare")->AddComponent<Animator>();
    log.Clear();
    bare->SetTrigger("Jump");
    bare->Play("Idle");
    EXPECT_FALSE(bare->GetBool("Jump"));
    EXPECT_FALSE(bare->IsInTransition(0));
    bare->Update(0.1f);
    EXPECT_TRUE(log.Contains("Bare", LogType::Warning));
}

TEST_F(AnimatorApiTest, PlayByHashTakesEffectAtTheNextUpdate) {
    Animator* a = Locomotion();
    a->Update(0.3f);
    // The full path is layer, sub-machine, state. The state can also be addressed without the
    // layer, as "Jump.Jump Start", or by its short name alone.
    const int32_t jumpStart = HashString("Base Layer.Jump.Jump Start");
    EXPECT_TRUE(a->HasState(0, jumpStart));
    a->Play(jumpStart, 0, 0.0f);
    EXPECT_EQ(State(a), "Idle") << "deferred to the next update";
    a->Update(0.0f);
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Jump Start"));
    EXPECT_EQ(info.fullPathHash, jumpStart);
    EXPECT_EQ(info.shortNameHash, HashString("Jump Start"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);

    // 0.1 s of a 0.5 s state is a normalised time of 0.2. Play on the state that is already
    // running, with no start time given, must keep that value; giving a time restarts it there.
    a->Update(0.1f);
    a->Play(jumpStart, 0);  // already playing, time kept
    a->Update(0.0f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);
    a->Play("Jump.Jump Start", 0, 0.5f);  // layer path works too
    a->Update(0.0f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

    LogCapture log;
    // The unknown state is reported at the call itself, not at the next update, and no request is
    // left behind to disturb the current state.
    a->Play("Somersault");
    EXPECT_TRUE(log.Contains("Somersault", LogType::Warning));
    a->Update(0.0f);
    EXPECT_EQ(State(a), "Jump Start");
}

TEST_F(AnimatorApiTest, CrossFadeBlendsForAFractionOfTheCurrentState) {
    Animator* a = Locomotion();
    // The length is a fraction of the state being left, not seconds: 0.5 * 1 s. The reported
    // transition duration is in seconds.
    a->CrossFade("Walk", 0.5f);  // Idle lasts 1 s: a 0.5 s blend
    a->Update(0.0f);
    ASSERT_TRUE(a->IsInTransition(0));
    EXPECT_FLOAT_EQ(a->GetAnimatorTransitionInfo(0).duration, 0.5f);
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Walk"));
    auto clips = a->GetNextAnimatorClipInfo(0);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].clipName, "walk");
    Run(a, 0.5f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(State(a), "Walk");
}

TEST_F(AnimatorApiTest, ControllerSwapRebindsAndUpdateZeroAppliesRestoredValues) {
    Animator* a = Locomotion();
    a->SetFloat("speed", 1.0f);
    // Idle tests speed before Jump, so the update below goes to Walk, where nothing uses the
    // trigger. It is still set when the controller is replaced, which lets the test show that the
    // swap clears it.
    a->SetTrigger("Jump");
    a->Update(0.2f);
    ASSERT_EQ(State(a), "Walk");

    // The way a skin swap keeps parameters: remember, swap, rebind, write back, Update(0).
    const float speed = a->GetFloat("speed");
    // The default of 0.25 is below the 0.5 threshold, so the new controller stays in Idle until
    // the remembered speed of 1 is written back.
    auto other = Parse(R"({"parameters": [{"name": "speed", "type": "Float", "default": 0.25},
                                          {"name": "Jump", "type": "Trigger"}],
      "layers": [{"name": "Base Layer", "states": [
        {"name": "Idle", "transitions": [{"to": "Walk", "conditions": [
          {"parameter": "speed", "mode": "Greater", "threshold": 0.5}]}]},
        {"name": "Walk"}]}]})");
    a->SetRuntimeAnimatorController(other);
    EXPECT_EQ(a->runtimeAnimatorController(), other);
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.25f) << "parameters start from the new defaults";
    EXPECT_FALSE(a->GetBool("Jump"));
    EXPECT_EQ(State(a), "Idle");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    a->SetFloat("speed", speed);
    // With no time passed, the restored speed already selects Walk, so a swap need not show a
    // frame of the default state.
    a->Update(0.0f);
    EXPECT_EQ(State(a), "Walk");

    // An avatar swap rebinds too; assigning the same one does nothing.
    a->SetAvatar(Avatar::Get("Mouse"));
    EXPECT_EQ(State(a), "Idle");
    // Differs from the default of 0.25, so a rebind caused by assigning the same avatar would
    // show.
    a->SetFloat("speed", 0.75f);
    a->SetAvatar(Avatar::Get("Mouse"));
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.75f);
    a->Rebind();
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.25f);
}

TEST_F(AnimatorApiTest, SystemAdvancesEnabledAnimatorsWithGameTime) {
    Animator* a = Locomotion();
    Animator* off = Locomotion("Off");
    off->SetEnabled(false);
    Animator* kept = Locomotion("Kept");
    kept->keepAnimatorStateOnDisable = true;
    a->SetFloat("speed", 1.0f);
    kept->SetFloat("speed", 1.0f);
    // The first frame switches from Idle to Walk, which begins at 0; the other 29 advance it. That
    // is 29/60 s of a 0.8 s state, about 0.604.
    Frames(30);
    EXPECT_EQ(State(a), "Walk");
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, (29.0f / 60.0f) / 0.8f, 1e-3f);
    EXPECT_FLOAT_EQ(off->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    // Scaled time stands still, so only an animator set to unscaled time may advance. The scale is
    // static and shared, so it is put back before the rest of the test.
    Time::SetTimeScale(0.0f);
    float before = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Frames(5);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    a->updateMode = AnimatorUpdateMode::UnscaledTime;
    Frames(1);
    EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    Time::SetTimeScale(1.0f);

    // Both animators are in Walk with speed 1. Only the one with keepAnimatorStateOnDisable may
    // still be so afterwards; the other falls back to its defaults.
    a->SetEnabled(false);
    kept->SetEnabled(false);
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.0f) << "disabling resets states and parameters";
    EXPECT_EQ(State(a), "Idle");
    EXPECT_FLOAT_EQ(kept->GetFloat("speed"), 1.0f);
    EXPECT_EQ(State(kept), "Walk");
}

TEST_F(AnimatorApiTest, AuthoredFieldsLoadTheControllerFile) {
    // Goes through the type registry as authored data does: add creates the component, and assign
    // converts a JSON value to the field's type or returns false.
    const ComponentTypeInfo* info = ComponentRegistry::Get().Find("Animator");
    ASSERT_NE(info, nullptr);
    auto* go = GameObject::Create("Authored");
    // The cast holds because this type info was looked up as "Animator", so add creates one.
    auto* a = static_cast<Animator*>(info->add(*go));
    std::string error;
    ASSERT_TRUE(info->FindField("controller")->assign(*a, Json("animators/locomotion.json"), error))
        << error;
    ASSERT_TRUE(info->FindField("speed")->assign(*a, Json(2.0), error));
    EXPECT_EQ(a->runtimeAnimatorController(),
              AnimatorControllers::Load("animators/locomotion.json"))
        << "controllers are loaded once and shared";
    EXPECT_FLOAT_EQ(a->speed, 2.0f);

    LogCapture log;
    EXPECT_FALSE(info->FindField("controller")->assign(*a, Json("animators/missing.json"), error));
    EXPECT_TRUE(log.Contains("animators/missing.json", LogType::Error));
    // A path that climbs out of the content folder is refused, whether or not a file is there.
    EXPECT_FALSE(info->FindField("controller")->assign(*a, Json("../outside.json"), error));
}

TEST_F(AnimatorApiTest, InvalidControllersAreRefusedWithEveryReason) {
    LogCapture log;
    EXPECT_EQ(AnimatorControllers::Load("animators/broken.json"), nullptr);
    EXPECT_TRUE(log.Contains("animators/broken.json", LogType::Error));
    EXPECT_TRUE(log.Contains("no state 'Run'", LogType::Error));

    struct Case {
        const char* json;
        const char* reason;
    };
    // Each text breaks one rule, and the reason is a part of the message it must give. The last
    // two belong together: a name may repeat in different sub-machines but not within one, and
    // once it repeats, a transition to the bare name "A" fits two states and is refused.
    const Case cases[] = {
        {R"({"layers": []})", "at least one layer"},
        {R"({"parameters": [{"name": "x", "type": "Vector"}], "layers": [{"states": [{"name": "A"}]}]})",
         "unknown type 'Vector'"},
        {R"({"layers": [{"states": [{"name": "A", "length": 0}]}]})", "length must be above 0"},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
         "needs a condition or an exit time"},
        {R"({"parameters": [{"name": "f", "type": "Float"}], "layers": [{"states": [{"name": "A",
            "transitions": [{"to": "A", "conditions": [{"parameter": "f", "mode": "If"}]}]}]}]})",
         "does not apply to the Float parameter 'f'"},
        {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "declared twice"},
        {R"({"layers": [{"states": [{"name": "A", "machine": "M"}, {"name": "A", "machine": "N"}, {"name": "B",
            "transitions": [{"to": "A", "hasExitTime": true}]}]}]})",
         "ambiguous"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(RuntimeAnimatorController::FromJson(Json::parse(c.json), "x", error), nullptr)
            << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
