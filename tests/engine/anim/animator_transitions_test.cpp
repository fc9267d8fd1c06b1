/*
 * Checks how an animator chooses, times and reports its state changes, and the order in which it
 * calls the behaviours attached to states. Parameters are set first and read by the next Update,
 * which is also where triggers are used up. A step that begins a transition ends with the new
 * state at time 0, so that step's time does not count towards the blend or the new state.
 * Behaviour tests write their callbacks to one global list, compare it as a whole and clear it
 * between stages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/anim/anim_fixture.hpp"

using namespace eng;

namespace {

class AnimatorTransitionTest : public AnimTest {};

TEST_F(AnimatorTransitionTest, ConditionsPickTheState) {
    struct Case {
        const char* what;
        float speed;
        int idleType;
        const char* expected;
    };
    // Walk needs a speed above 0.1, so exactly 0.1 stays in Idle. In the last row both Walk and
    // Idle Variant have their conditions met, and Walk wins by being authored first.
    const Case cases[] = {
        {"nothing set stays in the default state", 0.0f, 0, "Idle"},
        {"Greater holds above the threshold", 0.5f, 0, "Walk"},
        {"Greater is strict", 0.1f, 0, "Idle"},
        {"Equals on an integer", 0.0f, 1, "Idle Variant"},
        {"Equals does not hold for another value", 0.0f, 2, "Idle"},
        {"the first transition in authored order wins", 0.5f, 1, "Walk"},
    };
    for (const Case& c : cases) {
        // A new animator for each row, so no state or parameter carries over.
        Animator* a = Locomotion();
        a->SetFloat("speed", c.speed);
        a->SetInteger("idleType", c.idleType);
        a->Update(0.0f);
        EXPECT_EQ(State(a), c.expected) << c.what;
    }
}

TEST_F(AnimatorTransitionTest, TransitionWithDurationReportsBothStatesUntilItEnds) {
    Animator* a = Locomotion();
    a->SetFloat("speed", 1.0f);
    a->Update(0.0f);
    ASSERT_EQ(State(a), "Walk");
    a->SetFloat("speed", 0.0f);
    // The blend starts at the end of this step, so none of the 0.05 s counts. The next 0.2 s leave
    // it short of 0.25, and one more step of 0.05 completes it.
    a->Update(0.05f);
    ASSERT_TRUE(a->IsInTransition(0));
    EXPECT_EQ(State(a), "Walk");
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Idle"));
    auto tr = a->GetAnimatorTransitionInfo(0);
    EXPECT_EQ(tr.nameHash, HashString("Walk -> Idle"));
    EXPECT_FLOAT_EQ(tr.duration, 0.25f);
    Run(a, 0.2f);
    EXPECT_TRUE(a->IsInTransition(0)) << "0.25 s have not passed yet";
    a->Update(0.05f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(State(a), "Idle");
    // Outside a transition there is no next state, and both infos report a hash of 0.
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).fullPathHash, 0);
    EXPECT_EQ(a->GetAnimatorTransitionInfo(0).nameHash, 0);
}

TEST_F(AnimatorTransitionTest, ExitTimeOfAStateThatDoesNotLoop) {
    Animator* a = Locomotion();
    a->SetInteger("idleType", 1);
    a->Update(0.0f);
    // Cleared now that the variant is playing, so that Idle has no reason to pick it again after
    // the exit.
    a->SetInteger("idleType", 0);
    ASSERT_EQ(State(a), "Idle Variant");
    Run(a, 1.9f);
    EXPECT_EQ(State(a), "Idle Variant");
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.95f, 1e-4f);
    // 1.9 s plus 0.12 s is 2.02 s, or 1.01 of the 2 s state, just past its exit time. Before this
    // step it stood at 0.95.
    a->Update(0.12f);
    EXPECT_EQ(State(a), "Idle") << "a 2 s state leaves at exit time 1";
}

TEST_F(AnimatorTransitionTest, ExitTimeBelowOneOnALoopIsReachedOncePerLoop) {
    // On a looping state an exit time below 1 comes round in each loop, here at 0.5, 1.5 and so
    // on. The condition has to hold when an update crosses the mark; being past it is not enough.
    Animator* a = MakeAnimator(Parse(R"({
      "parameters": [{"name": "go", "type": "Bool"}],
      "layers": [{"name": "Base Layer", "states": [
        {"name": "Loop", "length": 1, "transitions": [
          {"to": "Next", "hasExitTime": true, "exitTime": 0.5,
           "conditions": [{"parameter": "go", "mode": "If"}]}]},
        {"name": "Next", "length": 1}]}]})"));
    // Passes the first mark at 0.5 while "go" is still false, so that chance is lost.
    Run(a, 0.6f, 0.1f);
    a->SetBool("go", true);
    Run(a, 0.8f, 0.1f);  // normalised 1.4: the 0.5 mark already passed in this loop
    EXPECT_EQ(State(a), "Loop");
    Run(a, 0.1f, 0.1f);  // reaches 1.5
    EXPECT_EQ(State(a), "Next");
}

TEST_F(AnimatorTransitionTest, TriggerIsConsumedOnceAndWaitsUntilATransitionUsesIt) {
    Animator* a = Locomotion();
    a->SetTrigger("Jump");
    EXPECT_TRUE(a->GetBool("Jump"));
    // Using the trigger and clearing it happen in the same update, so one SetTrigger call causes
    // one jump.
    a->Update(0.0f);
    EXPECT_EQ(State(a), "Jump Start");
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Jump.Jump Start"));
    EXPECT_FALSE(a->GetBool("Jump")) << "the transition that used the trigger cleared it";
    // Jump Start lasts 0.5 s and then gives way to Airborne, which waits for "grounded".
    Run(a, 0.5f);
    EXPECT_EQ(State(a), "Airborne");
    a->SetBool("grounded", true);
    a->Update(0.0f);
    EXPECT_EQ(State(a), "Idle");
    Run(a, 1.0f);
    EXPECT_EQ(State(a), "Idle") << "a consumed trigger does not fire again";

    // Set while no transition of the current state tests it: it stays set.
    a->SetFloat("speed", 1.0f);
    a->Update(0.0f);
    // Walk has no transition that tests Jump, so the trigger stays set for as long as Walk plays.
    a->SetTrigger("Jump");
    Run(a, 0.5f);
    EXPECT_EQ(State(a), "Walk");
    EXPECT_TRUE(a->GetBool("Jump"));
    a->SetFloat("speed", 0.0f);
    // Six steps of 0.05: the first starts the blend from Walk to Idle, and the other five cover
    // its 0.25 s. Idle becomes current on the last one, and the waiting trigger is used only by
    // the zero step that follows.
    Run(a, 0.3f);
    EXPECT_EQ(State(a), "Idle");
    a->Update(0.0f);
    EXPECT_EQ(State(a), "Jump Start");

    a->SetTrigger("Jump");
    a->ResetTrigger("Jump");
    EXPECT_FALSE(a->GetBool("Jump"));
}

TEST_F(AnimatorTransitionTest, AnyStateTransitionsWinAndRespectCanTransitionToSelf) {
    Animator* a = Locomotion();
    a->SetFloat("speed", 1.0f);
    a->Update(0.0f);
    ASSERT_EQ(State(a), "Walk");
    a->SetTrigger("Die");
    // The step that switches leaves Dead at time 0, so the 0.1 s here is not part of the 0.6
    // expected below.
    a->Update(0.1f);
    EXPECT_EQ(State(a), "Dead");
    Run(a, 0.5f);
    a->SetTrigger("Die");
    // Dead has now played for 0.5 + 0.1 s. A restart would have put its time back to 0 and used up
    // the trigger.
    a->Update(0.1f);
    EXPECT_EQ(State(a), "Dead");
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4f)
        << "the any-state transition does not restart its own destination";
    EXPECT_TRUE(a->GetBool("Die")) << "a transition that did not fire leaves the trigger set";
}

TEST_F(AnimatorTransitionTest, LayersRunIndependently) {
    Animator* a = Locomotion();
    ASSERT_EQ(a->layerCount(), 2);
    EXPECT_EQ(a->GetLayerName(1), "Face");
    EXPECT_EQ(a->GetLayerIndex("Face"), 1);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.5f);
    // Only the Face layer holds a state of this name. The request and the speed change are both
    // applied by the one update below, each on its own layer.
    a->Play("Blink");
    a->SetFloat("speed", 1.0f);
    a->Update(0.0f);
    EXPECT_EQ(State(a, 0), "Walk");
    EXPECT_EQ(State(a, 1), "Blink") << "Play without a layer finds the layer holding the state";
}

// Records every behaviour callback as "<phase> <label>".
std::vector<std::string> g_calls;
// The animator makes its own instances of this class, so they report to a global list and not to
// the test. The label, filled in from the controller's JSON, tells them apart. An asterisk marks
// an update that ran while its layer was in a transition.
class RecorderBehaviour : public StateMachineBehaviour {
  public:
    std::string label;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override {
        g_calls.push_back("enter " + label);
    }
    void OnStateUpdate(Animator& a, const AnimatorStateInfo&, int layer) override {
        g_calls.push_back("update " + label + (a.IsInTransition(layer) ? "*" : ""));
    }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override {
        g_calls.push_back("exit " + label);
    }
};

class AnimatorBehaviourTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        g_calls.clear();
        // Controllers find behaviours by this registered name, and "fields" in their JSON can only
        // set members registered with Field. This must come before a controller that uses them is
        // given to an animator.
        StateBehaviourRegistry::Get()
            .Register<RecorderBehaviour>("Recorder")
            .Field("label", &RecorderBehaviour::label);
    }
    // One trigger drives both steps. Each transition uses it up, so it must be set again to go on
    // from B to C. A to B is blended over 0.1 s, while B to C switches at once, which gives the
    // two callback orders to compare.
    Animator* ThreeStates() {
        return MakeAnimator(Parse(R"({
          "parameters": [{"name": "next", "type": "Trigger"}],
          "layers": [{"name": "Base Layer", "states": [
            {"name": "A", "behaviours": [{"type": "Recorder", "fields": {"label": "A"}}],
             "transitions": [{"to": "B", "duration": 0.1, "conditions": [{"parameter": "next", "mode": "If"}]}]},
            {"name": "B", "behaviours": [{"type": "Recorder", "fields": {"label": "B"}}],
             "transitions": [{"to": "C", "conditions": [{"parameter": "next", "mode": "If"}]}]},
            {"name": "C", "behaviours": [{"type": "Recorder", "fields": {"label": "C"}}]}]}]})"));
    }
};

TEST_F(AnimatorBehaviourTest, EnterUpdateExitOrder) {
    Animator* a = ThreeStates();
    // The default state is entered by the first update, not when the controller is assigned, and
    // it gets its first update callback in that same step.
    a->Update(0.0f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"enter A", "update A"}));
    g_calls.clear();

    a->SetTrigger("next");  // blended transition of 0.1 s, starting at the end of this update
    // This step enters B and updates both states during the blend. The next one covers the full
    // 0.1 s, so A gets its exit without another update, and B is updated as the only state left.
    a->Update(0.05f);
    a->Update(0.1f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"enter B", "update A*", "update B*", "exit A",
                                                 "update B"}));
    g_calls.clear();

    a->SetTrigger("next");  // direct switch
    // With no blend the old state exits before the new one enters, the reverse of the blended case
    // above.
    a->Update(0.05f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"exit B", "enter C", "update C"}));
}

TEST_F(AnimatorBehaviourTest, PlayBeforeTheFirstUpdateSkipsTheDefaultState) {
    Animator* a = ThreeStates();
    // The request is there before anything has been entered, so A gets neither an enter nor an
    // exit.
    a->Play("C");
    a->Update(0.0f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"enter C", "update C"}));
    g_calls.clear();
    // Rebind drops the playing state without an exit callback; the list was just cleared and no
    // "exit C" turns up in it.
    a->Rebind();
    // Unlike Play, a cross-fade needs a state to blend from, so the default state A is entered
    // first.
    a->CrossFadeInFixedTime(HashString("B"), 0.1f);
    a->Update(0.0f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"enter A", "enter B", "update A*", "update B*"}));
}

TEST_F(AnimatorBehaviourTest, InstancesPerAnimatorAndUnknownTypesLogged) {
    Animator* a = ThreeStates();
    Animator* b = ThreeStates();
    // One instance for each of the three states. A second animator gets its own set, so values
    // kept in a behaviour are not shared between objects.
    ASSERT_EQ(a->GetBehaviours<RecorderBehaviour>().size(), 3u);
    EXPECT_NE(a->GetBehaviour<RecorderBehaviour>(), b->GetBehaviour<RecorderBehaviour>());

    LogCapture log;
    Animator* c = MakeAnimator(Parse(R"({"layers": [{"name": "Base Layer", "states": [
        {"name": "A", "behaviours": [{"type": "NoSuchBehaviour"},
                                     {"type": "Recorder", "fields": {"colour": 1}}]}]}]})"),
                               "Hedgehog");
    EXPECT_TRUE(log.Contains("Hedgehog", LogType::Error));
    EXPECT_TRUE(log.Contains("NoSuchBehaviour", LogType::Error));
    EXPECT_TRUE(log.Contains("colour", LogType::Error));
    // The unknown field made the second behaviour unusable too, so neither was created; the state
    // itself still plays.
    EXPECT_EQ(c->GetBehaviour<RecorderBehaviour>(), nullptr);
    c->Update(0.1f);  // still runs
}

TEST_F(AnimatorBehaviourTest, RebindFromACallbackStopsThatUpdateSafely) {
    // Replaces the controller from inside the update that is running it. Two layers become one, so
    // an update that went on to the second layer would read data that is gone.
    class Swapper : public StateMachineBehaviour {
      public:
        AnimatorControllerPtr other;
        void OnStateUpdate(Animator& a, const AnimatorStateInfo&, int) override {
            a.SetRuntimeAnimatorController(other);
        }
    };
    StateBehaviourRegistry::Get().Register<Swapper>("Swapper");
    Animator* a = MakeAnimator(Parse(R"({"layers": [{"name": "Base Layer", "states": [
        {"name": "A", "behaviours": [{"type": "Swapper"}]}]}, {"name": "Second", "states": [{"name": "B"}]}]})"));
    // Can only be set here, because the instance is created when the controller is assigned.
    a->GetBehaviour<Swapper>()->other =
        Parse(R"({"layers": [{"name": "Base Layer", "states": [{"name": "C"}]}]})");
    a->Update(0.1f);
    // The new controller is in place as soon as the interrupted update returns. The next one runs
    // it normally from C, which has no behaviours and so does not swap again.
    EXPECT_EQ(a->layerCount(), 1);
    a->Update(0.1f);
    EXPECT_EQ(State(a), "C");
}

TEST_F(AnimatorBehaviourTest, AThrowingBehaviourIsLoggedAndTheAnimatorRunsOn) {
    class Thrower : public StateMachineBehaviour {
      public:
        int calls = 0;
        void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override {
            // Counts before it throws, so the failed call is included in the total of 3 below.
            if (++calls == 1) throw std::runtime_error("behaviour failed");
        }
    };
    StateBehaviourRegistry::Get().Register<Thrower>("Thrower");
    Animator* a = MakeAnimator(Parse(R"({"layers": [{"name": "Base Layer", "states": [
        {"name": "A", "behaviours": [{"type": "Thrower"}]}]}]})"));
    LogCapture log;
    // Goes through the animation system and not a.Update, so the exception must be caught and
    // logged on the way for the later frames to run.
    Frames(3);
    EXPECT_TRUE(log.Contains("behaviour failed", LogType::Exception));
    EXPECT_EQ(a->GetBehaviour<Thrower>()->calls, 3) << "later frames still update it";
}

}  // namespace
