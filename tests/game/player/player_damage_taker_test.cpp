/*
 * Tests how the mouse loses, regains and keeps health, and how it dies and respawns. Current
 * health is stored as a share of the maximum, so the tests set curHealthPercent directly and
 * compare the resulting points, with 2000 as the usual maximum. Damage and restoring act at once,
 * while regeneration, the end of combat and the respawn need frames to run.
 */
#include "game/foundation/gameplay_effect_registry.hpp"
#include "tests/game/player/player_combat_fixture.hpp"

namespace combat_test {
namespace {

class PlayerDamageTakerTest : public CombatWorldTest {
  protected:
    // Counts the taker's events while it lives.
    struct EventCount {
        // The handlers keep a pointer to this object, so a counter has to stay where it was built;
        // a copy would not receive the events.
        explicit EventCount(DamageTaker* t) {
            c += t->DamageTaken.Connect(
                [this](DamageTaker&, const DamageTaker::DamageTakenArgs&) { ++taken; });
            c += t->HealthRestored.Connect([this](DamageTaker&) { ++restored; });
            c += t->DeathStarted.Connect([this](DamageTaker&) { ++deathStarted; });
            c += t->Died.Connect([this](DamageTaker&) { ++died; });
        }
        int taken = 0, restored = 0, deathStarted = 0, died = 0;
        eng::ConnectionList c;
    };
};

TEST_F(PlayerDamageTakerTest, AttacksAreScaledAndIgnoredUnderInvulnerabilityOtherDamageIsNot) {
    struct Case {
        const char* what;
        float multiplier;
        bool invulnerable;
        bool isAttack;
        float amount;
        float loss;
        int events;
    };
    // An attack costs the size of its amount times the multiplier, so -100 at 0.8 costs 80. Damage
    // that is not an attack skips both the multiplier and the invulnerability.
    for (const Case& c : {
             Case{"plain attack", 1.0f, false, true, 100, 100, 1},
             Case{"received-damage multiplier", 0.8f, false, true, 100, 80, 1},
             Case{"negative amounts hurt by their size", 0.8f, false, true, -100, 80, 1},
             Case{"invulnerable to attacks", 0.8f, true, true, 100, 0, 0},
             Case{"hunger ignores invulnerability", 1.0f, true, false, 100, 100, 1},
             Case{"hunger is never scaled", 0.5f, false, false, 100, 100, 1},
         }) {
        SCOPED_TRACE(c.what);
        pm->curHealthPercent = 0.5f;
        pm->_receivedDamageMultiplier.SetStartValue(c.multiplier);
        if (c.invulnerable)
            GameplayEffectRegistry::Apply("test", {GameplayEffectType::Invulnerable});
        EventCount events(mouseHealth);
        mouseHealth->TakeDamage(nullptr, c.amount, c.isAttack);
        // No frame runs between the damage and this check, so regeneration cannot blur the result.
        EXPECT_NEAR(Health(), 1000.0f - c.loss, 1e-2f);
        EXPECT_EQ(events.taken, c.events);
        // Effects stay in the registry until cleared, and this one would shield the mouse in the
        // following cases.
        GameplayEffectRegistry::Clear();
    }
}

TEST_F(PlayerDamageTakerTest, RegeneratesOnlyWhenAliveFedAndOutOfCombat) {
    Habitat* h = MakeHabitat("Meadow", {{20, 0, -20}});
    // The creature only supplies the aggro entry of the combat case. It must not start a fight by
    // itself, because the other cases expect the mouse to be out of combat.
    AIBrain* creature = Fighter(h, {20, 0, -20});
    Frames(2);
    struct Case {
        const char* what;
        float satiety;
        bool inCombat;
        bool dead;
        float perSecond;
    };
    // 0.7 percent of 2000 per second.
    for (const Case& c : {
             Case{"fed and calm", 150, false, false, 14},
             Case{"hungry", 0, false, false, 0},
             Case{"in combat", 150, true, false, 0},
             Case{"dead", 150, false, true, 0},
         }) {
        SCOPED_TRACE(c.what);
        eater->SetCurSatiety(c.satiety);
        // Death is staged by zero health alone, without a killing blow.
        pm->curHealthPercent = c.dead ? 0.0f : 0.5f;
        if (c.inCombat) agressor->OnEnemyAddAggro(creature);
        const float before = Health();
        Frames(60);
        EXPECT_NEAR(Health() - before, c.perSecond, 0.3f);
        EXPECT_EQ(agressor->IsInCombat(), c.inCombat);
        // Waiting for the end of combat also leaves the mouse calm for the dead case that follows.
        if (c.inCombat) {
            // The entry runs out after the aggression duration; the first frame without it heals.
            ASSERT_TRUE(StepUntil([&] { return !agressor->IsInCombat(); }, 6.0f));
            const float atEnd = Health();
            Frames(1);
            EXPECT_GT(Health(), atEnd);
        }
    }
}

TEST_F(PlayerDamageTakerTest, HealthKeepsItsShareWhenTheMaximumChanges) {
    struct Case {
        float newMax;
        float health;
    };
    for (const Case& c : {Case{2200, 1100}, Case{1500, 750}}) {
        pm->maxHealth.SetStartValue(2000);
        pm->curHealthPercent = 0.5f;
        // Connected after the reset to 2000, so only events from the change to the new maximum
        // onwards are counted.
        EventCount events(mouseHealth);
        pm->maxHealth.SetStartValue(c.newMax);
        EXPECT_NEAR(Health(), c.health, 1e-2f);
        EXPECT_NEAR(mouseHealth->MaxHealth(), c.newMax, 1e-3f);
        // The event is raised even when the maximum falls and the health points drop from 1000 to
        // 750.
        EXPECT_GE(events.restored, 1);
        mouseHealth->RestoreHealth(1e6f);
        EXPECT_NEAR(Health(), c.newMax, 1e-2f) << "never above the maximum";
    }
}

TEST_F(PlayerDamageTakerTest,
       AKillingBlowDiesAfterTheDieIntervalAndRespawnsAtTheHomeExitWith40Percent) {
    // 40 percent of 2500 is the 1000 expected after the respawn.
    pm->maxHealth.SetStartValue(2500);
    PlaceMouse({10, 0.5f, 20});
    Frames(2);
    EventCount events(mouseHealth);
    float healthAfterDied = -1.0f;
    // Health is read inside the notification because regeneration raises it in later frames. The
    // starting value of -1 would show that the handler never ran.
    auto died = mouseHealth->Died.Connect([&](DamageTaker&) { healthAfterDied = Health(); });
    mouseHealth->TakeDamage(nullptr, 1e6f, true);
    EXPECT_TRUE(mouseHealth->IsDead());
    EXPECT_EQ(pm->curHealthPercent, 0.0f);
    EXPECT_EQ(events.deathStarted, 1);
    const float dieInterval = mouseHealth->dieInterval;
    ASSERT_GT(dieInterval, 0.0f);
    // Stops two frames short of the interval, when the mouse is dead but Died has not been raised.
    // The four frames after it cross the limit.
    Frames(static_cast<int>(dieInterval * 60.0f) - 2);
    EXPECT_EQ(events.died, 0);
    Frames(4);
    EXPECT_EQ(events.died, 1);
    EXPECT_FALSE(mouseHealth->IsDead());
    EXPECT_NEAR(healthAfterDied, 1000.0f, 1e-2f) << "respawned in the same notification";
    EXPECT_NEAR(Health(), 1000.0f, 1.0f) << "then regenerating";
    const Vec3 p = player->transform()->position();
    EXPECT_NEAR(p.x, kHomeExit.x, 1e-3f);
    EXPECT_NEAR(p.z, kHomeExit.z, 1e-3f);
    // The game goes on: the mouse moves again.
    Tolmek::Input::SetVertAxis(1.0f);
    Frames(30);
    // The axis keeps its value until it is set again, so it is put back to 0 before the test ends.
    Tolmek::Input::SetVertAxis(0.0f);
    EXPECT_GT(player->transform()->position().z, kHomeExit.z + 0.5f);
}

}  // namespace
}  // namespace combat_test
