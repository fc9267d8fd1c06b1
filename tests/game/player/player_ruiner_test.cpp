/*
 * Tests how the mouse finds, gnaws and ruins objects, in a physics world stepped frame by frame.
 * Trigger contacts fill the ruiner's list of near items; TryRuin takes one out of it and, after
 * two seconds of gnawing, the object changes to its ruined look and experience is granted, while
 * an undo puts it back intact. Some tests call the ruiner directly, others go through the input
 * flags and the brain's command. The fixture counts list changes, experience and quest events from
 * signals, so a test can also prove that nothing was sent.
 */
#include "game/player/player_ruiner.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_ruiner_key.hpp"
#include "game/player/ruinable_item.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

using Hub = Tolmek::Input;

// A grounded mouse with its reach (a trigger capsule), a ruiner, the ruin key and a brain, a
// registered player manager, and ruinable objects made on demand: a root on the "RuinItem" layer
// with a trigger sphere, an intact look and an inactive ruined look.
class PlayerRuinerTest : public PlayerWorldTest {
  protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        // These flags are static and outlive a test, so a press left over from an earlier one
        // could start a command here.
        Hub::isRuinPressed = Hub::isUndoPressed = Hub::isJumpPressed = false;
        pm = RegisterPlayerManager();
        Floor();
        move = MakeMover({0, 0.55f, 0}, false);
        player = move->gameObject();
        auto* reach = player->AddComponent<eng::CapsuleCollider>();
        reach->isTrigger = true;
        // With an object's radius of 0.4, contact begins below 0.95 m between centres. An object
        // at x 0.8 and y 0.4 is about 0.81 m from a mouse at y 0.55 and is in reach; one at x 6 is
        // not.
        reach->radius = 0.55f;
        reach->height = 1.1f;
        ruiner = player->AddComponent<PlayerRuiner>();
        player->AddComponent<PlayerRuinKey>();
        brain = player->AddComponent<PlayerBrain>();
        // The ground check needs frames to run. If the assertion below fails, GoogleTest skips the
        // test body, which relies on a grounded mouse.
        Step(2);
        ASSERT_TRUE(move->IsGrounded());
        conns.Add(ruiner->NearRuinItemEvent.Connect([this] { ++listChanges; }));
        conns.Add(pm->XpGained.Connect(
            [this](PlayerManager&, const XpGainedEventArgs& a) { xp.push_back(a.XpAmount); }));
        conns.Add(Hub::QuestEvent().Connect([this](QuestEventType t, const QuestEventArgs*) {
            // The comparison adds 1 for a Ruining event and 0 for other quest events.
            quests += t == QuestEventType::Ruining;
        }));
    }
    void TearDown() override {
        Hub::isRuinPressed = Hub::isUndoPressed = Hub::isJumpPressed = false;
        eng::Input::ResetState();
        PlayerWorldTest::TearDown();
    }

    // A trigger contact lists the object, so a test must step a frame before it expects the item
    // to be near.
    RuinItem* MakeRuinable(const std::string& name, eng::Vec3 at, float exp = 12.0f) {
        eng::GameObject* root = eng::GameObject::Create(name);
        root->SetLayer(Layer("RuinItem"));
        root->transform()->SetPosition(at);
        auto* col = root->AddComponent<eng::SphereCollider>();
        col->isTrigger = true;
        col->radius = 0.4f;
        auto* item = root->AddComponent<RuinItem>();
        item->type = RuinItemType::RuinItem2;
        item->expPerRuin = exp;
        item->Col = col;
        item->GoodObj = eng::GameObject::Create("Good", root->transform());
        item->RuinedObj = eng::GameObject::Create("Ruined", root->transform());
        item->RuinedObj->SetActive(false);
        return item;
    }
    // Physics steps of 0.02 s: one frame of 1/50 s each.
    static void FixedSteps(int n) {
        for (int i = 0; i < n; ++i)
            eng::FrameLoop::Step(0.02f);
    }
    // The collider is checked along with the two looks because gnawing switches it off: an undo
    // that restored the looks but not the collider would fail here.
    static bool Intact(RuinItem* item) {
        return item->GoodObj->activeSelf() && !item->RuinedObj->activeSelf() &&
               item->Col->enabled() && !item->isRuined();
    }

    PlayerManager* pm = nullptr;
    PlayerMove* move = nullptr;
    eng::GameObject* player = nullptr;
    PlayerRuiner* ruiner = nullptr;
    PlayerBrain* brain = nullptr;
    eng::ConnectionList conns;
    int listChanges = 0;
    int quests = 0;
    std::vector<float> xp;
};

TEST_F(PlayerRuinerTest, ObjectsComingIntoReachAreListedInOrderAndLeaveWhenOutOfReach) {
    RuinItem* far = MakeRuinable("Far", {6, 0.4f, 0});
    RuinItem* cone = MakeRuinable("Cone", {0.8f, 0.4f, 0});
    // The frame between the two objects fixes the order of the list: the cone makes contact one
    // frame before the log exists.
    Step();
    RuinItem* log = MakeRuinable("Log", {-0.8f, 0.4f, 0});
    Step();
    EXPECT_EQ(ruiner->NearItems(), (std::vector<RuinItem*>{cone, log}));
    EXPECT_EQ(listChanges, 2);
    EXPECT_TRUE(ruiner->CanRuin());

    cone->transform()->SetPosition({8, 0.4f, 0});
    Step();
    EXPECT_EQ(ruiner->NearItems(), (std::vector<RuinItem*>{log}));
    far->transform()->SetPosition({0, 0.4f, 0.8f});
    // Marked as ruined before the frame runs, so that the first contact already meets a ruined
    // object; otherwise it would be listed first.
    far->SetIsRuined(true);
    Step();
    EXPECT_EQ(ruiner->NearItems(), (std::vector<RuinItem*>{log}))
        << "a ruined object is not listed";
    log->gameObject()->SetActive(false);
    Step();
    EXPECT_TRUE(ruiner->NearItems().empty()) << "a despawned object leaves the list";
    EXPECT_FALSE(ruiner->CanRuin());
}

TEST_F(PlayerRuinerTest, AddingTwiceOrARuinedObjectChangesNothing) {
    // Both objects stand 20 m away, beyond the reach, so the list changes through the direct calls
    // alone.
    RuinItem* a = MakeRuinable("A", {20, 0.4f, 0});
    RuinItem* ruined = MakeRuinable("Ruined", {-20, 0.4f, 0});
    ruined->SetIsRuined(true);
    ruiner->AddNearItem(a);
    ruiner->AddNearItem(a);
    ruiner->AddNearItem(ruined);
    ruiner->AddNearItem(nullptr);
    EXPECT_EQ(ruiner->NearItems(), (std::vector<RuinItem*>{a}));
    EXPECT_EQ(listChanges, 1);
    // Removing an object that is not in the list must not raise the event.
    ruiner->RemoveNearItem(ruined);
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(ruiner->TryGetRuinItem(), a);
    EXPECT_EQ(listChanges, 3) << "taken: removed, then told once more";
    EXPECT_EQ(ruiner->TryGetRuinItem(), nullptr);
}

TEST_F(PlayerRuinerTest, TwoSecondsOfGnawingGrantTheExperienceAndRuinTheObject) {
    EXPECT_FALSE(ruiner->TryRuin()) << "nothing in reach";
    RuinItem* cone = MakeRuinable("Cone", {0.8f, 0.4f, 0}, 12.0f);
    Step();
    ASSERT_TRUE(ruiner->TryRuin());
    EXPECT_FALSE(ruiner->TryRuin()) << "already ruining";
    EXPECT_EQ(ruiner->CurRuiningItem(), cone);
    EXPECT_TRUE(ruiner->NearItems().empty());
    FixedSteps(1);
    EXPECT_FALSE(cone->Col->enabled()) << "the collider is off while it is gnawed";
    // 1 + 98 steps of 0.02 s make 1.98 s, just short of the two seconds. The two steps further
    // down bring it to 2.02 s, just past them.
    FixedSteps(98);
    EXPECT_TRUE(xp.empty());
    EXPECT_TRUE(ruiner->IsRuining());
    FixedSteps(2);
    ASSERT_EQ(xp.size(), 1u);
    EXPECT_FLOAT_EQ(xp[0], 12.0f);
    EXPECT_EQ(quests, 1);
    EXPECT_FALSE(ruiner->IsRuining());
    EXPECT_TRUE(cone->isRuined());
    EXPECT_FALSE(cone->GoodObj->activeSelf());
    EXPECT_TRUE(cone->RuinedObj->activeSelf());
    EXPECT_TRUE(cone->Col->enabled());
    EXPECT_TRUE(ruiner->NearItems().empty()) << "a ruined object comes back into reach unlisted";

    // 15 s of game time later it disappears; a stopped clock holds it.
    FixedSteps(50 * 14);
    eng::Time::SetTimeScale(0.0f);
    // If stopped time counted, these 200 steps would add 4 s to the 14 s already passed and the
    // object would be gone.
    FixedSteps(200);
    EXPECT_TRUE(cone->gameObject()->activeSelf());
    eng::Time::SetTimeScale(1.0f);
    FixedSteps(45);  // 14.9 s
    EXPECT_TRUE(cone->gameObject()->activeSelf());
    FixedSteps(10);  // 15.1 s
    EXPECT_FALSE(cone->gameObject()->activeSelf());
    // The disappearance grants nothing more and raises no second quest event.
    EXPECT_EQ(xp.size(), 1u);
    EXPECT_EQ(quests, 1);
}

TEST_F(PlayerRuinerTest, UndoAfterOneSecondLeavesTheObjectIntactAtTheEndOfTheList) {
    RuinItem* cone = MakeRuinable("Cone", {0.8f, 0.4f, 0});
    Step();
    RuinItem* log = MakeRuinable("Log", {-0.8f, 0.4f, 0});
    Step();
    ASSERT_TRUE(ruiner->TryRuin());
    // Fifty steps of 0.02 s are one second, half of the gnawing time.
    FixedSteps(50);
    EXPECT_EQ(ruiner->NearItems(), (std::vector<RuinItem*>{log}));
    EXPECT_TRUE(ruiner->TryUndoRuin());
    EXPECT_FALSE(ruiner->IsRuining());
    EXPECT_EQ(ruiner->CurRuiningItem(), nullptr);
    // The cone was listed first before it was taken; an undone object is appended, so it now
    // stands behind the log.
    EXPECT_EQ(ruiner->NearItems(), (std::vector<RuinItem*>{log, cone}));
    // Four more seconds run well past the moment the ruin would have ended, so a timer left
    // running would show up in the checks below.
    FixedSteps(200);
    EXPECT_TRUE(Intact(cone));
    EXPECT_TRUE(xp.empty());
    EXPECT_EQ(quests, 0);
    EXPECT_EQ(ruiner->NearItems(), (std::vector<RuinItem*>{log, cone}))
        << "its collider coming back does not list it twice";
    EXPECT_FALSE(ruiner->TryUndoRuin()) << "nothing to undo";
}

TEST_F(PlayerRuinerTest, AnObjectAlreadyRuinedIsNotRuinedAgain) {
    RuinItem* cone = MakeRuinable("Cone", {20, 0.4f, 0});
    cone->SetIsRuined(true);
    int calls = 0;
    // Called on the object itself, without the ruiner; the callback counts completed ruins. The
    // 120 steps that follow are 2.4 s, longer than the 2 s asked for.
    cone->Ruining(2.0f, [&](RuinItem&) { ++calls; });
    FixedSteps(120);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(cone->Col->enabled());
    EXPECT_TRUE(cone->gameObject()->activeSelf()) << "no second disappearance";

    // The respawn clears the ruined state, so the same call now runs to its end: 101 steps are
    // 2.02 s.
    cone->OnRespawn();
    EXPECT_TRUE(Intact(cone));
    cone->Ruining(2.0f, [&](RuinItem&) { ++calls; });
    FixedSteps(101);
    EXPECT_EQ(calls, 1);
}

TEST_F(PlayerRuinerTest, TheRuinKeyRunsTheCommandWhichHoldsTheBrainAndCanBeUndone) {
    RuinItem* cone = MakeRuinable("Cone", {0.8f, 0.4f, 0});
    Step();
    // The command takes its length from the ruiner's gnawing time; if the two differed, the brain
    // would be released too early or too late.
    ASSERT_FLOAT_EQ(brain->RuinCommand()->executeInterval, 2.0f);
    // The real key is pressed here to cover the path from the keyboard to the command; the later
    // presses set the input flags directly.
    eng::Input::SetKey(eng::KeyCode::G, true);
    Step();
    eng::Input::SetKey(eng::KeyCode::G, false);
    Step();
    ASSERT_TRUE(ruiner->IsRuining());
    EXPECT_EQ(brain->CurCommand(), brain->RuinCommand());
    EXPECT_TRUE(brain->IsCommandExecuting());
    Hub::isJumpPressed = true;
    Step();
    EXPECT_TRUE(move->IsGrounded()) << "a jump is refused while ruining";
    Hub::isUndoPressed = true;
    Step();
    EXPECT_FALSE(ruiner->IsRuining());
    EXPECT_FALSE(brain->IsCommandExecuting());
    // Intact also demands an enabled collider, so a few frames pass before the check.
    Step(10);
    EXPECT_TRUE(Intact(cone));

    // Again, to the end: the command runs for the ruiner's two seconds.
    Hub::isRuinPressed = true;
    Step();
    ASSERT_TRUE(brain->IsCommandExecuting());
    // At 60 frames a second, 1 + 118 frames are 1.98 s, still inside the command; three more make
    // 2.03 s.
    Step(118);
    EXPECT_TRUE(brain->IsCommandExecuting());
    Step(3);
    EXPECT_FALSE(brain->IsCommandExecuting());
    EXPECT_TRUE(cone->isRuined());
    // One grant over both attempts: the undone one paid nothing.
    ASSERT_EQ(xp.size(), 1u);
}

TEST_F(PlayerRuinerTest, RuiningNeedsTheMouseOnTheGround) {
    MakeRuinable("Cone", {0.8f, 0.4f, 0});
    Step(30);  // past the jump's cooldown
    ASSERT_TRUE(move->TryJump());
    Hub::isRuinPressed = true;
    Step();
    EXPECT_FALSE(ruiner->IsRuining());
    // The cone is still listed, so the refusal comes from being in the air and not from an empty
    // reach.
    EXPECT_EQ(ruiner->NearItems().size(), 1u);
}

}  // namespace
}  // namespace player_test
