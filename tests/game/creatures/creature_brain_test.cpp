/*
 * Runs creatures in a small simulated world and checks how AIBrain moves between its states. A
 * test adjusts the shared tuning (npc, archetype), makes a habitat and a creature in it, then
 * provokes the creature by moving the player, dealing damage or forcing a state. Time passes only
 * through Frames and StepUntil, the latter with a time limit so that a state never reached fails
 * the test. Results are read from the brain's current state, the damage and death events, and the
 * health of both sides.
 */
#include <cmath>
#include <set>

#include "engine/routine/routines.hpp"
#include "engine/time/time.hpp"
#include "tests/game/creatures/creature_fixture.hpp"

namespace creature_test {
namespace {

using State = AIBrain::AI_State;

// Records every state the creature passes through, without repeats.
struct StateTrace {
    explicit StateTrace(AIBrain* b) : brain(b) {}
    // Sees only the state at the moment of the call. If ATTACK turns to PURSUIT and then RETREAT
    // between two samples, the trace holds ATTACK, RETREAT.
    void Sample() {
        if (states.empty() || states.back() != brain->CurState())
            states.push_back(brain->CurState());
    }
    AIBrain* brain;
    std::vector<State> states;
};

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class CreatureBrainTest : public CreatureWorldTest {};

TEST_F(CreatureBrainTest, PatrolWalksBetweenTheZonesOfItsHabitat) {
    Habitat* h = MakeHabitat("Meadow", {{-15, 0, -15}, {-9, 0, -15}, {-3, 0, -15}});
    npc->_stopChance = 0.0f;
    AIBrain* b = Creature(h, {-15, 0, -15});
    std::set<int> visited;
    bool leftPatrol = false;
    // One minute of game time at 60 frames a second, long enough to walk the whole row.
    for (int i = 0; i < 60 * 60; ++i) {
        Frames(1);
        leftPatrol = leftPatrol || b->CurState() != State::PATROL;
        const Vec3 p = b->transform()->position();
        // Centres are 6 apart, so neighbouring circles overlap slightly, but the last zone, at x =
        // -3, counts only from about x = -6.5 on: the creature must really cross the row.
        for (int z = 0; z < 3; ++z)
            if (eng::Distance(p, h->Zones()[z]->Center()) < 3.5f) visited.insert(z);
    }
    EXPECT_FALSE(leftPatrol);
    EXPECT_EQ(visited.size(), 3u);
    EXPECT_TRUE(b->NavAgent()->isOnNavMesh());
}

TEST_F(CreatureBrainTest, HearingAndSightFollowTheTuningAndTheDetectionMultiplier) {
    Habitat* h = MakeHabitat("Meadow", {{-15, 0, -15}});
    AIBrain* b = Creature(h, {-15, 0, -15});
    Frames(1);
    // Disabled, the creature does not act on what it detects, and IsEnemyDetected can be asked
    // directly for each placement.
    b->ForceState(State::DISABLED);
    struct Case {
        float multiplier;
        Vec3 offset;  // from the creature, which faces +z
        bool detected;
    };
    // 14 degrees is just inside the half angle of 15, giving an offset of about (2.4, 0, 9.7): 10
    // units away, too far to be heard, so sight alone must find it.
    const float s15 = std::sin(14.0f * eng::mathf::kDeg2Rad),
                c15 = std::cos(14.0f * eng::mathf::kDeg2Rad);
    // The cases bracket both ranges: hearing reaches 4.9 but not 10, sight 19.9 but not 20.5. A
    // multiplier of 0.5 halves both, so 2.4 is heard and 3 is not, 9.9 is seen and 10.5 is not.
    const Case cases[] = {
        {1.0f, {0, 0, -4.9f}, true},            // heard behind
        {1.0f, {0, 0, -10}, false},             // behind, out of hearing
        {1.0f, {10 * s15, 0, 10 * c15}, true},  // seen inside the 30 degree cone
        {1.0f, {5, 0, 8.66f}, false},           // 30 degrees off the facing
        {1.0f, {0, 0, 19.9f}, true},
        {1.0f, {0, 0, 20.5f}, false},  // beyond sight
        {0.5f, {0, 0, -2.4f}, true},
        {0.5f, {0, 0, -3}, false},
        {0.5f, {0, 0, 9.9f}, true},
        {0.5f, {0, 0, 10.5f}, false},
    };
    for (const Case& c : cases) {
        pm->_playerDetectionMultiplier.SetStartValue(c.multiplier);
        // Position and facing are set again for each case, since the offsets assume a creature
        // looking along +z.
        b->transform()->SetPositionAndRotation({-15, 0, -15}, eng::Quat{});
        player->transform()->SetPosition(Vec3{-15, 0, -15} + c.offset);
        EXPECT_EQ(b->IsEnemyDetected(), c.detected)
            << "multiplier " << c.multiplier << " offset " << c.offset.x << "," << c.offset.z;
    }
    pm->_playerDetectionMultiplier.SetStartValue(1.0f);
    // Two units straight ahead, within hearing and sight, so only the effect can explain a miss.
    player->transform()->SetPosition({-15, 0, -13});
    GameplayEffectRegistry::Apply("skin", {GameplayEffectType::EnemiesIgnorePlayerDetection});
    EXPECT_FALSE(b->IsEnemyDetected());
    // The effect is removed before the player dies; otherwise it would hide the mouse and the last
    // check would prove nothing.
    GameplayEffectRegistry::Clear();
    playerHealth->TakeDamage(nullptr, 1e9f, false);
    EXPECT_FALSE(b->IsEnemyDetected()) << "a dead player is never detected";
}

TEST_F(CreatureBrainTest, AnAggressiveCreatureChasesAroundTheWallStrikesRetreatsAndDies) {
    // The tuning is changed before the creature is made. The wider hearing lets it notice a mouse
    // it cannot see through the wall.
    archetype->_isAlwaysAggressive = true;
    npc->_distToRetreat = 30.0f;
    npc->_hearingArea = 10.0f;
    Habitat* h = MakeHabitat("Meadow", {{0, 0, -6}}, 1.5f);
    AIBrain* b = Creature(h, {0, 0, -6});
    // Half a second to settle, so the trace begins with PATROL.
    Frames(30);
    StateTrace trace(b);
    trace.Sample();
    std::vector<float> hitTimes;
    std::vector<float> hitAmounts;
    auto hits =
        playerHealth->DamageTaken.Connect([&](DamageTaker&, const DamageTaker::DamageTakenArgs& a) {
            hitTimes.push_back(eng::Time::time());
            (void)a;
            // Stores all the health missing so far, not this blow's share, so only the first entry
            // can be compared with a single hit of 10.
            hitAmounts.push_back(playerHealth->MaxHealth() - playerHealth->CurHealth());
        });
    // Just behind the wall: heard through it, reached only through the gap.
    player->transform()->SetPosition({0, 0, 1.5f});
    ASSERT_TRUE(StepUntil(
        [&] {
            // The condition does the tracing too, so states are recorded while StepUntil waits.
            trace.Sample();
            return b->CurState() == State::ATTACK;
        },
        20.0f));
    EXPECT_GT(b->transform()->position().z, 0.5f) << "it went round the wall, not through it";
    ASSERT_TRUE(StepUntil([&] { return hitTimes.size() >= 3; }, 10.0f));
    // Strikes come 1.1 s apart; the tolerance is little more than one frame of 1/60 s.
    EXPECT_NEAR(hitTimes[1] - hitTimes[0], 1.1f, 0.02f);
    EXPECT_NEAR(hitTimes[2] - hitTimes[1], 1.1f, 0.02f);
    EXPECT_NEAR(hitAmounts[0], 10.0f, 1e-3f) << "level 1 hit power";

    // The mouse runs off past the leash: the creature gives up and walks back.
    player->transform()->SetPosition({-25, 0, 28});
    // The new place is about 42 units from the habitat's zone at (0, 0, -6), well over the retreat
    // distance of 30 set above.
    ASSERT_TRUE(StepUntil(
        [&] {
            trace.Sample();
            return b->CurState() == State::RETREAT;
        },
        20.0f));
    ASSERT_TRUE(StepUntil(
        [&] {
            trace.Sample();
            return b->CurState() == State::PATROL;
        },
        20.0f));

    int died = 0;
    // The event is shared by all creatures, so the handler counts only this one.
    auto onDied = AIBrain::Died().Connect([&](AIBrain& s, const AIBrain::AIDiedArgs&) {
        died += &s == b ? 1 : 0;
        trace.Sample();  // raised while the creature is still dying
    });
    b->DamageTaker()->TakeDamage(player, 1e6f, true);
    ASSERT_TRUE(StepUntil(
        [&] {
            trace.Sample();
            return b->CurState() == State::DISABLED;
        },
        2.0f));
    // Leaving the attack for the pursuit and giving up happen within one frame.
    const std::vector<State> expected{State::PATROL, State::PURSUIT, State::ATTACK,  State::RETREAT,
                                      State::PATROL, State::DYING,   State::DISABLED};
    // Compares the whole path in order, so an extra or missing state fails as well as a wrong one.
    EXPECT_EQ(trace.states, expected);
    EXPECT_EQ(died, 1);
    ASSERT_EQ(unspawned.size(), 1u);
    EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(CreatureBrainTest, APassiveCreatureHitWhilePatrollingStrikesOnItsFirstAttackBody) {
    Habitat* h = MakeHabitat("Meadow", {{-15, 0, -15}});
    AIBrain* b = Creature(h, {-15, 0, -15});
    player->transform()->SetPosition({-15, 0, -11});
    Frames(5);
    ASSERT_FALSE(b->IsAgressive());
    EXPECT_EQ(b->CurState(), State::PATROL) << "a calm creature ignores a mouse it hears";
    int hits = 0;
    auto c = playerHealth->DamageTaken.Connect(
        [&](DamageTaker&, const DamageTaker::DamageTakenArgs&) { ++hits; });
    b->DamageTaker()->TakeDamage(player, 1.0f, true);
    // No frame has run since the hit: the damage itself switches the state.
    EXPECT_EQ(b->CurState(), State::PURSUIT);
    ASSERT_TRUE(StepUntil([&] { return b->CurState() == State::ATTACK; }, 5.0f));
    // Half a second is shorter than the 1.1 s between strikes seen in the chase test, so a
    // creature that had to charge first would miss this limit.
    ASSERT_TRUE(StepUntil([&] { return hits == 1; }, 0.5f)) << "the charge was full on entry";
}

TEST_F(CreatureBrainTest, AnUnreachableMouseIsGivenUpAfterTheFiftyFirstStep) {
    Habitat* h = MakeHabitat("Meadow", {{-15, 0, -15}});
    AIBrain* b = Creature(h, {-15, 0, -15});
    Frames(5);
    player->transform()->SetPosition({-15, 12, -5});  // above the meadow, off every mesh
    b->DamageTaker()->TakeDamage(player, 1.0f, true);
    ASSERT_EQ(b->CurState(), State::PURSUIT);
    // Taken when the pursuit has already begun, so the difference measures the pursuit alone.
    const float start = eng::Time::time();
    ASSERT_TRUE(StepUntil([&] { return b->CurState() != State::PURSUIT; }, 8.0f));
    EXPECT_EQ(b->CurState(), State::RETREAT);
    // Fifty single-precision additions of 0.1 stay below 5, so the give-up comes one step late:
    // after the fifty-first step (about 5.1 s, each step rounded up to whole frames).
    EXPECT_GT(eng::Time::time() - start, 5.05f);
    EXPECT_LT(eng::Time::time() - start, 5.5f);
}

TEST_F(CreatureBrainTest, ACreatureRegeneratesOnlyOutsideTheFight) {
    Habitat* h = MakeHabitat("Meadow", {{-15, 0, -15}});
    AIBrain* b = Creature(h, {-15, 0, -15}, 5);
    Frames(1);
    NpcDamageTaker* dt = b->DamageTaker();
    EXPECT_FLOAT_EQ(dt->MaxHealth(), 140.0f);
    // The damage is dealt while disabled and without a source, and the states are then forced, so
    // regeneration is the only thing measured.
    b->ForceState(State::DISABLED);
    dt->TakeDamage(nullptr, 70.0f, false);
    b->ForceState(State::PURSUIT);
    Frames(60);
    EXPECT_FLOAT_EQ(dt->CurHealth(), 70.0f) << "no regeneration while pursuing";
    b->ForceState(State::RETREAT);
    Frames(60);
    // One second in RETREAT adds 7 to the 70 left. The tolerance of 0.2 is under two frames' worth
    // of healing.
    EXPECT_NEAR(dt->CurHealth(), 77.0f, 0.2f) << "5 % of 140 per second";
}

TEST_F(CreatureBrainTest, APlayerStandingAtTheOriginIsStillATarget) {
    // The zero vector must count as a real place, not as the sign of a missing target.
    player->transform()->SetPosition({0, 0, 0});
    Habitat* h = MakeHabitat("Meadow", {{-15, 0, -15}});
    AIBrain* b = Creature(h, {-15, 0, -15});
    Frames(3);
    EXPECT_TRUE(b->HasTarget());
    // The mouse is about 21 units off, beyond the sight range of 20, so having a target does not
    // start a chase.
    EXPECT_EQ(b->CurState(), State::PATROL);
}

TEST_F(CreatureBrainTest, AnOutsideChangeAndBackLeavesOneRoutineOfTheState) {
    Habitat* h = MakeHabitat("Meadow", {{-15, 0, -15}});
    AIBrain* b = Creature(h, {-15, 0, -15});
    Frames(10);
    // Counts the routines of the whole world, so it is taken once the creature has settled and
    // nothing else is being started.
    const size_t before = eng::Routines::Count();
    // Both changes happen within one frame. A routine left over from the first PATROL or from
    // RETREAT would raise the count.
    b->ForceState(State::RETREAT);
    b->ForceState(State::PATROL);
    Frames(30);
    EXPECT_EQ(eng::Routines::Count(), before);
    EXPECT_EQ(b->CurState(), State::PATROL);
}

TEST_F(CreatureBrainTest, ASpawnWithoutLevelDataLogsAndStaysDisabled) {
    LogCapture errors(eng::LogType::Error);
    // Built by hand instead of through Creature(), so its AISpawnInfo carries no level data.
    auto* go = eng::GameObject::Create("Orphan");
    go->AddComponent<AISpawnInfo>();
    go->AddComponent<eng::NavMeshAgent>();
    auto* b = go->AddComponent<AIBrain>();
    Frames(3);
    // Three frames have passed, so the message must not repeat on each update.
    EXPECT_EQ(errors.Count("AIBrain: Spawn data is not assigned for Orphan."), 1);
    EXPECT_EQ(b->CurState(), State::DISABLED);
    // The level still reads as 1 when there is no data to take it from.
    EXPECT_EQ(b->EnemyLevel(), 1);
}

}  // namespace
}  // namespace creature_test
