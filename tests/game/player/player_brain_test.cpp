#include "game/player/player_brain.hpp"
#include "engine/input/input.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/input.hpp"
#include "game/items/item.hpp"
#include "game/items/item_hold_registry.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

using Hub = Tolmek::Input;
using Kind = PlayerCommand::Kind;

// A grounded player with a brain and a damage taker; the eat, ruin, sleep, pick/drop and attack
// commands get stand-in actions that count their calls.
class PlayerBrainTest : public PlayerWorldTest {
  protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        ResetHub();
        Floor();
        move = MakeMover({0, 0.55f, 0}, false);
        damage = move->gameObject()->AddComponent<DamageTaker>();
        brain = move->gameObject()->AddComponent<PlayerBrain>();
        // Two frames to land; several tests need a grounded player, and a failed ASSERT in the
        // setup keeps the test body from running.
        Step(2);
        ASSERT_TRUE(move->IsGrounded());
        // Connected after the settling frames, so the lists hold only what happens from here on.
        conns.Add(brain->commandExecuteEvent.Connect(
            [this](PlayerCommand* c) { executed.push_back(c->GetKind()); }));
        conns.Add(brain->commandInterruptEvent.Connect(
            [this](PlayerCommand* c) { interrupted.push_back(c->GetKind()); }));
        for (PlayerActionCommand* c : std::initializer_list<PlayerActionCommand*>{
                 brain->EatCommand(), brain->RuinCommand(), brain->PickDropCommand(),
                 brain->AttackCommand()}) {
            // The comma counts the call and then returns true, which lets the brain treat the
            // action as done.
            c->action = [this, c] { return ++calls[c->GetKind()], true; };
            c->undo = [this, c] { return ++undos[c->GetKind()], true; };
        }
        // Reads the member on each call, so a test can turn a failing sleep into a working one
        // between two frames.
        brain->SleepCommand()->action = [this] { return sleepWorks; };
    }
    void TearDown() override {
        ResetHub();
        eng::Input::ResetState();
        PlayerWorldTest::TearDown();
    }
    static void ResetHub() {
        Hub::isJumpPressed = Hub::isAttackPressed = Hub::isPickDropPressed = false;
        Hub::isEatPressed = Hub::isSleepPressed = Hub::isSleepAction = false;
        Hub::isRuinPressed = Hub::isUndoPressed = Hub::isDrinkPressed = false;
        Hub::horAxis = Hub::vertAxis = 0.0f;
    }
    int Count(Kind k) const {
        int n = 0;
        for (Kind e : executed)
            n += e == k;
        return n;
    }
    // A key that goes down in the next frame and up in the one after.
    static void TapKey(eng::KeyCode key) {
        eng::Input::SetKey(key, true);
        Step();
        eng::Input::SetKey(key, false);
    }

    PlayerMove* move = nullptr;
    DamageTaker* damage = nullptr;
    PlayerBrain* brain = nullptr;
    eng::ConnectionList conns;
    std::vector<Kind> executed, interrupted;
    // Indexing a kind that was never called yields 0, so tests can compare without checking for
    // the entry first.
    std::map<Kind, int> calls, undos;
    bool sleepWorks = false;
};

TEST_F(PlayerBrainTest, WithNothingRunningEveryFrameStartsTheMoveCommand) {
    executed.clear();
    Step(5);
    // The move command is started anew in each frame and never counts as executing, so it is
    // current without standing in the way of other commands.
    EXPECT_EQ(Count(Kind::Move), 5);
    EXPECT_EQ(brain->CurCommand(), brain->MoveCommand());
    EXPECT_FALSE(brain->IsCommandExecuting());
}

TEST_F(PlayerBrainTest, TheMoveCommandDrivesTheMoverFromTheHubAxes) {
    Hub::vertAxis = 1.0f;
    const float z0 = move->transform()->position().z;
    Step(30);
    EXPECT_NEAR(move->transform()->position().z - z0, move->moveSpeed * 30 * kFrame, 0.05f);
}

TEST_F(PlayerBrainTest, WhileEatingAJumpCancelsTheEatingAndJumpsButPickDropIsRefusedAndConsumed) {
    Step(30);  // the jump cooldown is over
    Hub::isEatPressed = true;
    Step();
    ASSERT_TRUE(brain->IsCommandExecuting());
    ASSERT_EQ(brain->CurCommand(), brain->EatCommand());
    Hub::vertAxis = 1.0f;
    const float z0 = move->transform()->position().z;
    // Set one frame before the jump, so the refusal and the cancelling are seen separately.
    Hub::isPickDropPressed = true;
    Step();
    EXPECT_EQ(calls[Kind::PickDrop], 0);
    EXPECT_FALSE(Hub::isPickDropPressed) << "the refused press is consumed";
    EXPECT_NEAR(move->transform()->position().z, z0, 1e-4f) << "no walking while eating";
    Hub::isJumpPressed = true;
    Step();
    // The jump takes over in the same frame: eating is undone once and reported as interrupted,
    // and the jump command becomes the current one.
    EXPECT_EQ(undos[Kind::Eat], 1);
    EXPECT_EQ(interrupted, std::vector<Kind>{Kind::Eat});
    EXPECT_EQ(brain->CurCommand(), brain->JumpCommand());
    EXPECT_TRUE(move->IsJumping());
}

TEST_F(PlayerBrainTest, RuinRefusesAttackAndJumpUntilItsIntervalIsOverButAnAttackHitCancelsIt) {
    Hub::isRuinPressed = true;
    Step();
    ASSERT_EQ(brain->CurCommand(), brain->RuinCommand());
    Hub::isAttackPressed = true;  // held
    Hub::isJumpPressed = true;
    Step();
    EXPECT_EQ(calls[Kind::Attack], 0);
    EXPECT_FALSE(move->IsJumping());
    // Released before the interval ends; a held button would start an attack as soon as the ruin
    // is over, and the brain would be executing again.
    Hub::isAttackPressed = false;
    // Two frames have already run, so this stops two frames short of the full duration, and the
    // four that follow carry it past the end.
    Step(static_cast<int>(PlayerBrain::kRuinDuration / kFrame) - 4);
    EXPECT_TRUE(brain->IsCommandExecuting());
    Step(4);
    EXPECT_FALSE(brain->IsCommandExecuting());
    // Running out also raises the interrupt event, though nobody cancelled the command.
    EXPECT_EQ(interrupted, std::vector<Kind>{Kind::Ruin});

    Hub::isRuinPressed = true;
    Step();
    ASSERT_TRUE(brain->IsCommandExecuting());
    // The last argument marks the damage as an attack. The cancelling happens inside `TakeDamage`,
    // so no frame is stepped before the checks.
    damage->TakeDamage(nullptr, 1.0f, false);
    EXPECT_TRUE(brain->IsCommandExecuting()) << "damage that is not an attack keeps the ruin";
    damage->TakeDamage(nullptr, 1.0f, true);
    EXPECT_FALSE(brain->IsCommandExecuting());
    // Counts both ruins of this test: the first ran out without calling its undo, and only the one
    // cancelled by the hit did.
    EXPECT_EQ(undos[Kind::Ruin], 1);
}

TEST_F(PlayerBrainTest, AHeldAttackButtonAttacksAtMostEveryHalfSecond) {
    Hub::isAttackPressed = true;
    // The 61 frames are numbers 0 to 60, so the attacks fall on frames 0, 30 and 60; with 60
    // frames the third would be missed.
    Step(61);
    Hub::isAttackPressed = false;
    EXPECT_EQ(calls[Kind::Attack], 3);  // at 0, 0.5 and 1.0 s
    EXPECT_TRUE(Hub::isAttackPressed == false);
}

TEST_F(PlayerBrainTest, TheAttackKeyActsOnlyInTheFrameItGoesDown) {
    eng::Input::SetKey(eng::KeyCode::V, true);
    // As long as in the held-button test, where the hub flag gives three attacks; a held key gives
    // one.
    Step(61);
    eng::Input::SetKey(eng::KeyCode::V, false);
    EXPECT_EQ(calls[Kind::Attack], 1);
}

TEST_F(PlayerBrainTest, DyingWhileEatingCancelsTheEatingAndThenTheBrainDoesNothing) {
    Hub::isEatPressed = true;
    Step();
    ASSERT_TRUE(brain->IsCommandExecuting());
    // Far more than the full health, so it surely kills. It is not marked as an attack, so death
    // and not the attack-hit rule has to end the eating.
    damage->TakeDamage(nullptr, damage->maxHealth * 10, false);
    EXPECT_EQ(undos[Kind::Eat], 1);
    EXPECT_FALSE(brain->IsCommandExecuting());
    executed.clear();
    Hub::isEatPressed = true;
    Step(5);
    // Not even the move command is started, though it otherwise runs in each free frame.
    EXPECT_TRUE(executed.empty());
    EXPECT_TRUE(Hub::isEatPressed) << "flags wait while the player is dead";
}

TEST_F(PlayerBrainTest, AFailedAutomaticSleepKeepsTheRequest) {
    // The action still returns false here, so the first frame must leave the flag set for another
    // try; once the action works, the same frame starts the command and clears the flag.
    Hub::isSleepAction = true;
    Step();
    EXPECT_TRUE(Hub::isSleepAction);
    sleepWorks = true;
    Step();
    EXPECT_FALSE(Hub::isSleepAction);
    EXPECT_EQ(brain->CurCommand(), brain->SleepCommand());
}

TEST_F(PlayerBrainTest, TheEatKeyIsIgnoredWhileShiftIsHeld) {
    struct Case {
        eng::KeyCode shift;
        int eats;
    };
    // `None` means no shift is held. It is the control case, showing that the key does start the
    // eating.
    for (const Case c : {Case{eng::KeyCode::LeftShift, 0}, Case{eng::KeyCode::RightShift, 0},
                         Case{eng::KeyCode::None, 1}}) {
        calls.clear();
        if (c.shift != eng::KeyCode::None) eng::Input::SetKey(c.shift, true);
        TapKey(eng::KeyCode::R);
        // Shift goes up only after the frame in which R went down, and R is already up again, so
        // the next frame has no key press left to act on.
        if (c.shift != eng::KeyCode::None) eng::Input::SetKey(c.shift, false);
        // Longer than the eating, so the next case begins with no command in the way.
        Step(70);  // the eating is over
        EXPECT_EQ(calls[Kind::Eat], c.eats) << eng::KeyName(c.shift);
    }
}

TEST_F(PlayerBrainTest, UndoCancelsAnUndoableCommandOnlyAndClearsTheFlag) {
    Hub::isEatPressed = true;
    Step();
    // The key does the same as the hub's undo flag, which the second half uses.
    TapKey(eng::KeyCode::Escape);
    EXPECT_FALSE(brain->IsCommandExecuting());
    EXPECT_EQ(brain->CurCommand(), brain->EatCommand()) << "the cancelled command stays current";
    Hub::isAttackPressed = true;
    Step();
    Hub::isAttackPressed = false;
    ASSERT_EQ(brain->CurCommand(), brain->AttackCommand());
    Hub::isUndoPressed = true;
    Step();
    // The request is used up even though nothing could be cancelled, so it does not linger until
    // an undoable command starts.
    EXPECT_FALSE(Hub::isUndoPressed);
    EXPECT_TRUE(brain->IsCommandExecuting()) << "an attack is not undoable";
    EXPECT_FALSE(brain->TryCancelCommand());
}

// Commands whose components have not joined the player refuse quietly.
TEST_F(PlayerBrainTest, CommandsWithoutTheirComponentRefuse) {
    executed.clear();
    Hub::isDrinkPressed = true;
    Hub::isTeleportPressed = true;
    Step();
    EXPECT_EQ(Count(Kind::Drink) + Count(Kind::Teleport), 0);
    // As with a refused pick/drop, the press is consumed without the command reporting a start.
    EXPECT_FALSE(Hub::isDrinkPressed);
    EXPECT_FALSE(Hub::isTeleportPressed);
    // This request comes as an event and not as a flag, so it is checked without stepping a frame.
    Hub::RaiseGetWifePressed();
    EXPECT_EQ(Count(Kind::GetWife), 0);
}

TEST_F(PlayerBrainTest, ThePlayerAnnouncesItselfAndReleasesWhatItHoldsWhenItGoes) {
    EXPECT_EQ(PlayerContext::PlayerObject(), brain->gameObject());
    auto* item = eng::GameObject::Create("Berry")->AddComponent<Item>();
    item->despawnCallback = [](Item*) {};  // handed out by a spawner
    Step();
    ASSERT_TRUE(ItemHoldRegistry::TryHold(item, brain));
    // From here on `brain`, `move` and `damage` point to destroyed components, so the checks use
    // only the item and the player context.
    eng::Object::DestroyImmediate(brain->gameObject());
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(item));
    EXPECT_EQ(PlayerContext::PlayerObject(), nullptr);
}

TEST(PlayerCommandTest, ProgressAndTheTimedRun) {
    struct Timed : PlayerCommand {
        Timed() : PlayerCommand(Kind::Eat, 1.0f, true) {}
        // `Started()` sets the command running and raises `executeEvent`, which the counter below
        // confirms.
        bool TryExecute() override { return Started(); }
    } c;
    EXPECT_EQ(c.Progress01(), 0.0f);
    int started = 0;
    c.executeEvent = [&] { ++started; };
    ASSERT_TRUE(c.TryExecute());
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(c.Update(0.25f));
    EXPECT_FLOAT_EQ(c.Progress01(), 0.25f);
    EXPECT_FALSE(c.Update(0.5f));
    // The elapsed time goes 0.25, 0.75, 1.25. Only the update that passes the 1 s duration returns
    // true, and it also stops the command and sets the progress back to 0.
    EXPECT_TRUE(c.Update(0.5f));
    EXPECT_FALSE(c.IsExecuting());
    EXPECT_EQ(c.Progress01(), 0.0f);
    EXPECT_FALSE(c.Update(1.0f)) << "a stopped command is not reported again";
}

}  // namespace
}  // namespace player_test
