/*
 * Drives small animator state machines through scripted frames and checks what the behaviours
 * attached to their states report. The controller in kController has an idle state, a half-second
 * Look and a one-second Die that can be entered from any state and left by Revive. SetUp parses it
 * afresh for each test and subscribes to the start and completion events of DeathStateNotifier,
 * whose arguments pile up in two vectors. The tests then set parameters, step frames and compare
 * the vectors, the error log and the number of tracked behaviours.
 */
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/anim/register.hpp"
#include "engine/scene/game_object.hpp"
#include "game/creatures/death_state_notifier.hpp"
#include "game/creatures/one_shot_idle.hpp"
#include "game/creatures/register.hpp"
#include "tests/game/creatures/creature_fixture.hpp"
#include "tests/support/engine_fixture.hpp"

namespace creature_test {
namespace {

// Idle, a one-shot idle, and a death that "Revive" interrupts, each creature with its animator
// on its own object.
constexpr const char* kController = R"({"name": "Body", "parameters": [
    {"name": "idleType", "type": "Int"}, {"name": "Die", "type": "Trigger"},
    {"name": "Revive", "type": "Trigger"}],
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Idle", "tag": "Idle", "length": 1, "transitions": [
      {"to": "Look", "conditions": [{"parameter": "idleType", "mode": "Equals", "threshold": 1}]}]},
    {"name": "Look", "tag": "Idle", "length": 0.5, "loop": false,
     "behaviours": [{"type": "OneShotIdle", "fields": {"idleType": 1}}],
     "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0.1}]},
    {"name": "Die", "length": 1, "loop": false,
     "behaviours": [{"type": "DeathStateNotifier"}],
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "Revive", "mode": "If"}]}]}],
    "anyStateTransitions": [{"to": "Die", "canTransitionToSelf": false,
                             "conditions": [{"parameter": "Die", "mode": "If"}]}]}]})";

// The two connections are declared after the vectors, so they are destroyed before the storage
// their handlers append to.
class AnimationStatesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The controller names OneShotIdle and DeathStateNotifier as strings, so the components
        // are registered before it is parsed.
        eng::RegisterAnimComponents();
        RegisterCreatureComponents();
        std::string error;
        controller =
            eng::RuntimeAnimatorController::FromJson(eng::Json::parse(kController), "body", error);
        // A fatal failure here keeps the test body from running with a null controller.
        ASSERT_TRUE(controller) << error;
        // The event belongs to the class, not to one creature, so with several bodies the vectors
        // mix their deaths and a test tells them apart by Animator.
        started = DeathStateNotifier::DeathAnimationStarted().Connect(
            [this](DeathStateNotifier&, const DeathStateNotifier::DeathAnimationEventArgs& a) {
                starts.push_back(a);
            });
        completed = DeathStateNotifier::DeathAnimationCompleted().Connect(
            [this](DeathStateNotifier&, const DeathStateNotifier::DeathAnimationEventArgs& a) {
                completions.push_back(a);
            });
    }
    // All bodies share one controller and the object name "Body", which the diagnosis in the log
    // quotes.
    eng::Animator* Body() {
        auto* a = eng::GameObject::Create("Body")->AddComponent<eng::Animator>();
        a->SetRuntimeAnimatorController(controller);
        return a;
    }
    bool InDeath(eng::Animator* a) const { return a->GetCurrentAnimatorStateInfo(0).IsName("Die"); }

    eng::AnimatorControllerPtr controller;
    std::vector<DeathStateNotifier::DeathAnimationEventArgs> starts, completions;
    eng::Connection started, completed;
};

TEST_F(AnimationStatesTest, TheEndOfTheDeathStateIsReportedOnce) {
    eng::Animator* a = Body();
    Frames(1);
    a->SetTrigger("Die");
    Frames(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].Animator, a);
    EXPECT_EQ(starts[0].LayerIndex, 0);
    // The hash is that of the full path, layer name included, not of "Die" alone.
    EXPECT_EQ(starts[0].StateHash, eng::Animator::StringToHash("Base Layer.Die"));
    // Die lasts one second, about 60 frames: the first 50 stay inside it and the next 20 pass its
    // end.
    Frames(50);
    EXPECT_TRUE(completions.empty());
    Frames(20);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].StateHash, starts[0].StateHash);
    // Without Revive the body stays in Die, which does not loop; two more seconds there must add
    // no second report.
    Frames(120);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AnimationStatesTest, ADeathLeftEarlyIsReportedWithTheDiagnosis) {
    LogCapture errors(eng::LogType::Error);
    eng::Animator* a = Body();
    Frames(1);
    a->SetTrigger("Die");
    Frames(10);
    ASSERT_TRUE(InDeath(a));
    a->SetTrigger("Revive");
    Frames(2);
    ASSERT_FALSE(InDeath(a));
    // Leaving early still completes the death, so listeners get their event, and the error is
    // logged besides.
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(errors.Count("Преждевременный выход из анимации смерти (Body). Проверить"), 1);
    // These frames run past the moment the death would have ended by itself, where a leftover
    // tracker would report again.
    Frames(120);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AnimationStatesTest, ADeactivatedDyingBodyIsReportedAtTheEndOfThatFrame) {
    eng::Animator* a = Body();
    eng::Animator* other = Body();
    Frames(1);
    a->SetTrigger("Die");
    other->SetTrigger("Die");
    Frames(10);
    // Deactivation alone raises nothing: the report comes from the tracking loop, which has yet to
    // run.
    a->gameObject()->SetActive(false);
    EXPECT_TRUE(completions.empty()) << "not before the frame ends";
    Frames(1);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].Animator, a);
    EXPECT_EQ(completions[0].StateHash, eng::Animator::StringToHash("Base Layer.Die"));
    EXPECT_TRUE(TrackableStateMachineBehaviour::IsLoopRunning()) << "the other one still dies";
    Frames(60);
    EXPECT_EQ(completions.size(), 2u);
    // This body's death was reported when its state ended, so switching it off only removes it
    // from tracking, and the loop stops with nothing left to watch.
    other->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(completions.size(), 2u) << "a death is reported once";
    EXPECT_EQ(TrackableStateMachineBehaviour::TrackedMachineCount(), 0u);
    EXPECT_FALSE(TrackableStateMachineBehaviour::IsLoopRunning());
}

TEST_F(AnimationStatesTest, ADyingBodyDestroyedOrReboundLeavesNothingTracked) {
    eng::Animator* destroyed = Body();
    eng::Animator* rebound = Body();
    Frames(1);
    destroyed->SetTrigger("Die");
    rebound->SetTrigger("Die");
    Frames(10);
    ASSERT_EQ(TrackableStateMachineBehaviour::TrackedMachineCount(), 2u);
    // Unlike deactivation, destroying or rebinding drops the behaviours themselves, so tracking
    // must end without a completion.
    eng::Object::Destroy(destroyed->gameObject());
    rebound->Rebind();  // its behaviours are made anew
    Frames(2);
    EXPECT_EQ(TrackableStateMachineBehaviour::TrackedMachineCount(), 0u);
    EXPECT_FALSE(TrackableStateMachineBehaviour::IsLoopRunning());
    EXPECT_TRUE(completions.empty()) << "the behaviours went with their animators";
}

TEST_F(AnimationStatesTest, AOneShotIdlePlaysOnce) {
    eng::Animator* a = Body();
    Frames(1);
    a->SetInteger("idleType", 1);
    int looks = 0;
    bool wasLooking = false;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        const bool looking = a->GetCurrentAnimatorStateInfo(0).IsName("Look");
        // Counts entries into Look, not frames spent there. Two seconds would fit several
        // half-second plays if idleType stayed at 1.
        looks += looking && !wasLooking ? 1 : 0;
        wasLooking = looking;
    }
    EXPECT_EQ(looks, 1);
    // The behaviour clears the parameter; left at 1, it would send Idle straight back to Look.
    EXPECT_EQ(a->GetInteger("idleType"), 0);
    // No transition of the controller answers to 2, so a change of the value could only come from
    // the behaviour.
    a->SetInteger("idleType", 2);
    Frames(40);
    EXPECT_EQ(a->GetInteger("idleType"), 2) << "another idle's request is left alone";
}

}  // namespace
}  // namespace creature_test
