/*
 * Tests how the player's attack picks a creature, strikes it and gets credit for its death. The
 * first test checks the score formula alone; the others run a small world in which creatures are
 * frozen near the mouse while listeners count target changes, hits, kills and experience. Frames
 * have to run before a target is checked, because the detector picks up creatures as the game
 * steps, and the cooldown has to pass before TryAttack accepts. Damage shows at once, but a kill
 * is reported only in a later frame.
 */
#include "engine/physics/physics.hpp"
#include "game/creatures/enemy_level_data.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "tests/game/player/player_combat_fixture.hpp"

namespace combat_test {
namespace {

// The score adds two parts, neither of which drops below 0: up to 1 for the angle, falling evenly
// to 0 at 180 degrees, and up to 2 for nearness, falling with the squared distance to 0 at 8100.
// At 45 degrees and 16200 the nearness part is held at 0, so only 1 - 45 / 180 = 0.75 remains.
TEST(PlayerTargetScoreTest, StraightAheadAndNearScoresHighest) {
    struct Case {
        PlayerTargetSelectionConfig config;
        float angle;
        float sqrDistance;
        float score;
    };
    const PlayerTargetSelectionConfig defaults;
    PlayerTargetSelectionConfig narrow;
    narrow.prioritySectorAngle = 0.0f;  // half of it never below 0.01
    // The squared distance has a floor too, 0.0001, so no division by zero occurs. In the case
    // below, 0.00005 is half of that and 0.005 degrees is half of 0.01, which gives 0.5 + 2 * 0.5
    // = 1.5.
    narrow.priorityDistance = 0.0f;
    for (const Case& c : {
             Case{defaults, 0, 6.25f, 1 + 2 * (1 - 6.25f / 8100)},
             Case{defaults, 90, 1, 0.5f + 2 * (1 - 1.0f / 8100)},
             Case{defaults, 180, 0, 2},
             Case{defaults, 0, 8100, 1},
             Case{defaults, 45, 16200, 0.75f},
             Case{narrow, 0, 0, 3},
             Case{narrow, 0.005f, 0.00005f, 0.5f + 2 * 0.5f},
             Case{narrow, 1, 1, 0},
         })
        EXPECT_NEAR(c.config.Score(c.angle, c.sqrDistance), c.score, 1e-5f)
            << c.angle << " degrees, " << c.sqrDistance;
}

// Creatures standing still around the mouse at (-25, 25), which faces +z.
class PlayerDamageDealerTest : public CombatWorldTest {
  protected:
    void SetUp() override {
        CombatWorldTest::SetUp();
        habitat = MakeHabitat("Meadow", {{-25, 0, 25}}, 6.0f);
        c += PlayerTargetDetector::AttackTargetChanged().Connect(
            [this](PlayerTargetDetector&) { ++targetChanges; });
        c += dealer->HitEnemyEvent.Connect([this](DamageTaker&) { ++hits; });
        c += dealer->killEnemyEvent.Connect([this](DamageTaker&) { ++kills; });
        c += pm->XpGained.Connect(
            [this](PlayerManager&, const XpGainedEventArgs& e) { xp += e.XpAmount; });
    }
    Vec3 Mouse() const { return player->transform()->position(); }
    // Puts a creature at an offset from the mouse and keeps it there. It gets one frame to start
    // up before its AI is disabled, and the agent is switched off before the position is written,
    // so that navigation does not move it away again.
    AIBrain* StandingAt(Vec3 offset) {
        AIBrain* b = Fighter(habitat, {-25, 0, 25});
        Frames(1);
        b->ForceState(AIBrain::AI_State::DISABLED);
        b->NavAgent()->SetEnabled(false);
        b->transform()->SetPosition(Mouse() + offset);
        return b;
    }
    // Waits out the dealer's cooldown.
    void Ready() { Frames(static_cast<int>(dealer->attackInterval * 60.0f) + 1); }
    DamageTaker* HealthOf(AIBrain* b) const { return b->DamageTaker(); }

    Habitat* habitat = nullptr;
    int targetChanges = 0, hits = 0, kills = 0;
    float xp = 0.0f;
    eng::ConnectionList c;
};

// These are the first two cases of the score test: 2.5 ahead gives about 2.998, while 1 to the
// side at 90 degrees gives about 2.5. The angle outweighs the small gain in nearness.
TEST_F(PlayerDamageDealerTest, TheCreatureAheadWinsOverANearerOneAtTheSide) {
    AIBrain* ahead = StandingAt({0, 0, 2.5f});
    AIBrain* side = StandingAt({1, 0, 0});
    Frames(2);
    ASSERT_EQ(detector->AttackRangeTargets().size(), 2u);
    EXPECT_EQ(detector->PriorityTarget(), ahead);
    EXPECT_EQ(detector->AttackTarget(), ahead);
    AIBrain* assist = nullptr;
    ASSERT_TRUE(detector->TryGetAssistTarget(assist));
    EXPECT_EQ(assist, side) << "the assist takes the nearest";
}

TEST_F(PlayerDamageDealerTest, ADeadCreatureIsNeverATargetAndOnlyFiveCollidersAreSeen) {
    std::vector<AIBrain*> creatures;
    // The creatures stand in a row from x = -2.5 to 2.5, one more than the detector reports.
    for (int i = 0; i < 6; ++i)
        creatures.push_back(StandingAt({-2.5f + i, 0, 3}));
    Frames(2);
    EXPECT_EQ(detector->AttackRangeTargets().size(), 5u);
    AIBrain* target = detector->AttackTarget();
    ASSERT_NE(target, nullptr);
    for (AIBrain* b : creatures)
        if (b != target) HealthOf(b)->TakeDamage(nullptr, 1e9f, false);
    Frames(1);
    EXPECT_EQ(detector->AttackTarget(), target);
    // Reset here so that only the change from the last living target to none is counted.
    targetChanges = 0;
    HealthOf(target)->TakeDamage(nullptr, 1e9f, false);
    Frames(1);
    EXPECT_EQ(detector->AttackTarget(), nullptr);
    EXPECT_EQ(detector->AttackRangeTargets().size(), 0u);
    EXPECT_EQ(targetChanges, 1);
}

TEST_F(PlayerDamageDealerTest, AttacksFollowTheIntervalAndAMissStillSwings) {
    struct Step {
        float wait;
        bool accepted;
    };
    // The first attack waits the interval too.
    for (const Step& s : {Step{0.0f, false}, Step{0.52f, true}, Step{0.3f, false},
                          Step{0.22f, true}, Step{0.52f, true}}) {
        // The waits become 0, 31, 18, 13 and 31 frames. The refused attack after 18 frames does
        // not restart the cooldown, since 13 more frames, 31 in total, are enough for the next
        // one.
        Frames(static_cast<int>(s.wait * 60.0f));
        EXPECT_EQ(dealer->TryAttack(), s.accepted) << "after " << s.wait;
    }
    EXPECT_EQ(hits, 0) << "no target, no hit";
}

TEST_F(PlayerDamageDealerTest, AHitCostsSatietyRestoresItsShareAndRespectsCannotDealDamage) {
    AIBrain* target = StandingAt({0, 0, 2});
    // Both values are raised so that the target survives the hit and its loss can be read as the
    // exact damage.
    HealthOf(target)->maxHealth = HealthOf(target)->curHealth = 1e6f;
    pm->_satietyPerHit = 3.0f;
    pm->_hitRestorePercent.SetStartValue(2.0f);
    pm->_healthRestorationMultiplier.SetStartValue(1.5f);
    // Half health leaves room for the restored amount, which the maximum would otherwise cut off.
    pm->curHealthPercent = 0.5f;
    eater->SetCurSatiety(100);
    Ready();
    const float damage = pm->CurDamage();
    ASSERT_GT(damage, 0.0f);
    const float before = HealthOf(target)->CurHealth();
    const float health = Health();
    ASSERT_TRUE(dealer->TryAttack());
    EXPECT_NEAR(HealthOf(target)->CurHealth(), before - damage, 1e-2f);
    // 2 percent of the 2000 maximum is 40, and the restoration multiplier makes it 60.
    EXPECT_NEAR(Health() - health, 2.0f / 100 * 2000 * 1.5f, 0.5f);
    // Satiety gets 2 percent of 300, which is 6, without the multiplier: 100 - 3 + 6 = 103.
    EXPECT_NEAR(eater->CurSatiety(), 100 - 3 + 2.0f / 100 * 300, 0.2f);
    EXPECT_EQ(hits, 1);

    GameplayEffectRegistry::Apply("test", {GameplayEffectType::CannotDealDamage});
    Ready();
    // Read after the wait, so satiety lost over time is not mistaken for the cost of a hit.
    const float satiety = eater->CurSatiety();
    ASSERT_TRUE(dealer->TryAttack()) << "the swing plays";
    EXPECT_NEAR(HealthOf(target)->CurHealth(), before - damage, 1e-2f);
    EXPECT_NEAR(eater->CurSatiety(), satiety, 1e-3f);
    EXPECT_EQ(hits, 1);
}

TEST_F(PlayerDamageDealerTest, ADeathSoonAfterThePlayersHitCountsAsTheKillOnce) {
    struct Case {
        float later;
        int kills;
    };
    // The player's hit still earns the kill when the creature dies 3 seconds later, but no longer
    // after 6 seconds. The final damage has no dealer, so the credit can come only from the
    // earlier hit.
    for (const Case& k : {Case{3.0f, 1}, Case{6.0f, 0}}) {
        SCOPED_TRACE(k.later);
        kills = 0;
        AIBrain* target = StandingAt({0, 0, 2});
        HealthOf(target)->maxHealth = HealthOf(target)->curHealth = 1e4f;
        Frames(2);
        ASSERT_EQ(detector->AttackTarget(), target);
        Ready();
        xp = 0.0f;
        ASSERT_TRUE(dealer->TryAttack());
        ASSERT_FALSE(HealthOf(target)->IsDead());
        Frames(static_cast<int>(k.later * 60.0f));
        HealthOf(target)->TakeDamage(nullptr, 1e9f, false);  // a follower's bite, say
        EXPECT_EQ(kills, 0) << "heard in the dealer's next frame";
        Frames(2);
        EXPECT_EQ(kills, k.kills);
        EXPECT_NEAR(xp, k.kills * target->ExpForKill(), 1e-3f);
        // Lets the first case's hit grow too old to count before the next creature is set up.
        Frames(6 * 60);
    }
}

TEST_F(PlayerDamageDealerTest, TheAttackKeyKillsAWeakCreatureForItsExperience) {
    AIBrain* target = StandingAt({0, 0, 2});
    const float hitsToKill = std::ceil(HealthOf(target)->MaxHealth() / pm->CurDamage());
    Ready();
    int presses = 0;
    // The limit of 20 presses ends the loop if the creature never dies.
    while (!HealthOf(target)->IsDead() && presses < 20) {
        Tolmek::Input::isAttackPressed = true;
        Frames(1);
        Tolmek::Input::isAttackPressed = false;
        ++presses;
        // With the frame of the press this makes as many frames as Ready() waits, so each press
        // meets a finished cooldown.
        Frames(static_cast<int>(dealer->attackInterval * 60.0f));
    }
    EXPECT_TRUE(HealthOf(target)->IsDead());
    EXPECT_EQ(hits, static_cast<int>(hitsToKill));
    EXPECT_EQ(kills, 1);
    EXPECT_NEAR(xp, target->ExpForKill(), 1e-3f);
    // Without this, the experience check above would also pass with 0 on both sides.
    EXPECT_GT(target->ExpForKill(), 0.0f);
}

TEST_F(PlayerDamageDealerTest, TheAssistTurnsTheMouseTowardsACreatureBesideIt) {
    AIBrain* side = StandingAt({4.5f, 0, 0});
    Frames(2);
    ASSERT_EQ(detector->AttackTarget(), nullptr) << "beside the mouse, out of the attack sphere";
    Ready();
    Tolmek::Input::isAttackPressed = true;
    Frames(1);
    Tolmek::Input::isAttackPressed = false;
    auto* brain = player->GetComponent<PlayerBrain>();
    EXPECT_GT(brain->attackAssistTimeLeft, 0.0f);
    Frames(30);
    // The creature starts at 90 degrees to the side. The turn only has to bring it within the
    // assist's maximum angle, with one degree of tolerance, not straight ahead.
    EXPECT_LE(move->GetAngleTo(side->transform()->position() - Mouse()),
              brain->attackAssistMaxAngle + 1);
    EXPECT_EQ(brain->attackAssistTimeLeft, 0.0f);
}

}  // namespace
}  // namespace combat_test
