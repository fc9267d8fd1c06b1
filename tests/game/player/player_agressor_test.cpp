/*
 * Checks the player's combat state: who is in the aggro list, when a fight starts and ends, and
 * with which outcome. Creatures are added and removed by direct calls, by the dealer's hit and
 * kill events or by real damage to the mouse, and the fixture records the ended fights and counts
 * the change events. An outcome is read after at least one more frame, since a fight isn't
 * expected to be closed within the call that removes the last creature.
 */
#include <functional>

#include "game/player/player_sleeper.hpp"
#include "tests/game/player/player_combat_fixture.hpp"

namespace combat_test {
namespace {

using Outcome = PlayerAgressor::CombatOutcome;

// Creatures far from the mouse that never notice it, and a record of the combat state's events.
class PlayerAgressorTest : public CombatWorldTest {
  protected:
    void SetUp() override {
        CombatWorldTest::SetUp();
        Habitat* h = MakeHabitat("Meadow", {{20, 0, -20}, {24, 0, -20}});
        a = Fighter(h, {20, 0, -20});
        b = Fighter(h, {24, 0, -20});
        // The world settles before the handlers are connected, so nothing from the start-up is
        // counted.
        Frames(2);
        c += agressor->CombatEnded.Connect(
            [this](PlayerAgressor&, const PlayerAgressor::CombatEndedArgs& e) {
                outcomes.push_back(e.Outcome);
            });
        c += agressor->AggressionChangeEvent.Connect([this] { ++changes; });
        c += agressor->ChangeAggroTargetEvent.Connect([this] { ++targetChanges; });
        // This event is reached through the class, not the instance, unlike the three above.
        c += PlayerAgressor::InCombatStateChanged().Connect(
            [this](PlayerAgressor&) { ++flagChanges; });
    }
    // What a hit by the player tells the combat state.
    void PlayerHits(AIBrain* creature) { dealer->HitEnemyEvent.Emit(*creature->DamageTaker()); }
    void PlayerKills(AIBrain* creature) {
        // The damage comes first, so the creature is already dead when the kill is announced.
        creature->DamageTaker()->TakeDamage(nullptr, 1e9f, false);
        dealer->killEnemyEvent.Emit(*creature->DamageTaker());
    }

    AIBrain* a = nullptr;
    AIBrain* b = nullptr;
    std::vector<Outcome> outcomes;
    int changes = 0, targetChanges = 0, flagChanges = 0;
    eng::ConnectionList c;
};

TEST_F(PlayerAgressorTest, EachWayOutOfAFightEndsItWithItsOutcome) {
    struct Case {
        const char* what;
        std::function<void()> fight;
        Outcome outcome;
    };
    // The cases share one world and the same two creatures, so each has to leave no fight open for
    // the next; the checks after each case make sure of that.
    const Case cases[] = {
        {"the hit creature flees",
         [&] {
             PlayerHits(a);
             agressor->OnEnemyRemoveAggro(a);
         },
         Outcome::Escape},
        {"the player kills the last creature",
         [&] {
             PlayerHits(a);
             PlayerKills(a);
         },
         Outcome::Victory},
        {"a creature dead when it leaves",
         [&] {
             agressor->OnEnemyAddAggro(b);
             // Killed without a kill event from the player, so the victory has to come from
             // finding the creature dead as it leaves.
             b->DamageTaker()->TakeDamage(nullptr, 1e9f, false);
             agressor->OnEnemyRemoveAggro(b);
         },
         Outcome::Victory},
        {"a creature that attacked the mouse runs out",
         [&] {
             // Nothing renews the creature's aggression after this one hit, so the fight ends by
             // running out of time.
             mouseHealth->TakeDamage(a, 1.0f, true);
             StepUntil([&] { return !agressor->IsInCombat(); }, 6.0f);
         },
         Outcome::Escape},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        outcomes.clear();
        k.fight();
        Frames(1);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0], k.outcome);
        EXPECT_FALSE(agressor->IsInCombat());
        EXPECT_FALSE(agressor->HasActiveCombatSession());
        // Time for the world to settle before the next case uses the same creatures.
        Frames(60);
    }
}

TEST_F(PlayerAgressorTest, TwoCreaturesRunningOutTogetherLeaveOneFrameApart) {
    agressor->aggressionDuration = 1.0f;
    // Both entries start in the same frame with the same duration, so they are due together;
    // still, only one may leave in a frame.
    agressor->OnEnemyAddAggro(a);
    agressor->OnEnemyAddAggro(b);
    EXPECT_EQ(changes, 2);
    agressor->OnEnemyAddAggro(a);
    EXPECT_EQ(changes, 2) << "a renewal is no change";
    ASSERT_TRUE(StepUntil([&] { return agressor->AggrTargets().size() < 2; }, 2.0f));
    EXPECT_EQ(agressor->AggrTargets().size(), 1u);
    EXPECT_EQ(agressor->AggrTargets()[0].ai, a) << "the later entry leaves first";
    // The creature left in the list keeps the fight open, so there is no outcome yet.
    EXPECT_TRUE(outcomes.empty());
    Frames(1);
    EXPECT_FALSE(agressor->IsInCombat());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::Escape);
    // The flag follows the fight as a whole: two creatures coming and going still give just two
    // changes.
    EXPECT_EQ(flagChanges, 2) << "once in, once out";
}

TEST_F(PlayerAgressorTest, ARenewedEntryNeverRunsOutAndRepeatedHitsOnlyChangeTheTarget) {
    agressor->aggressionDuration = 1.0f;
    // 300 frames with a renewal every sixth. At 60 frames a second that is 5 s, five times the
    // duration, with only 0.1 s between renewals.
    for (int i = 0; i < 5 * 60; ++i) {
        if (i % 6 == 0) agressor->OnEnemyAddAggro(a);
        Frames(1);
    }
    EXPECT_TRUE(agressor->IsInCombat());
    // Clears the change from the first entry. targetChanges isn't cleared, so the 2 below also
    // shows that the renewals never touched the target.
    changes = 0;
    PlayerHits(a);
    PlayerHits(a);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(targetChanges, 2);
    EXPECT_EQ(agressor->LastTarget(), a);
    EXPECT_EQ(agressor->TryGetAggressionTarget(), a->gameObject());
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(PlayerAgressorTest, AFightStillOpenWhenTheMouseDiesEndsAsDeathNotAsEscape) {
    agressor->OnEnemyAddAggro(a);
    agressor->OnEnemyAddAggro(b);
    mouseHealth->TakeDamage(a, 1e9f, true);
    ASSERT_TRUE(StepUntil([&] { return !mouseHealth->IsDead(); }, 6.0f)) << "the respawn";
    // Two creatures were in the fight, yet it ends once, and clearing them adds no escape to the
    // death.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::Death);
    EXPECT_FALSE(agressor->IsInCombat());
    // A creature keeping up its pursuit after the respawn starts a new fight.
    agressor->OnEnemyAddAggro(a);
    EXPECT_TRUE(agressor->HasActiveCombatSession());
    agressor->OnEnemyRemoveAggro(a);
    Frames(1);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1], Outcome::Escape);
}

TEST_F(PlayerAgressorTest, TheLastCreatureLeavingWhileTheMouseIsDyingIsADeath) {
    agressor->OnEnemyAddAggro(a);
    mouseHealth->TakeDamage(a, 1e9f, true);
    // The creature leaves alive, which would be an escape for a living mouse; the dying state is
    // what makes it a death.
    ASSERT_TRUE(mouseHealth->IsDying());
    agressor->OnEnemyRemoveAggro(a);
    Frames(1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::Death);
    // A creature added while the mouse is dead counts as combat but begins none.
    agressor->OnEnemyAddAggro(b);
    EXPECT_TRUE(agressor->IsInCombat());
    EXPECT_FALSE(agressor->HasActiveCombatSession());
    agressor->OnEnemyRemoveAggro(b);
    Frames(1);
    // No fight was begun, so the creature's leaving reports no outcome and the count stays at 1.
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(PlayerAgressorTest, TheMouseDoesNotFallAsleepWhileInCombat) {
    auto* sleeper = player->GetComponent<PlayerSleeper>();
    ASSERT_NE(sleeper, nullptr);
    agressor->OnEnemyAddAggro(a);
    EXPECT_FALSE(sleeper->TrySleep());
    agressor->OnEnemyRemoveAggro(a);
    // No frame runs after the removal: sleep is allowed as soon as the list is empty, without
    // waiting for the fight's end to be reported.
    EXPECT_TRUE(sleeper->TrySleep());
}

}  // namespace
}  // namespace combat_test
