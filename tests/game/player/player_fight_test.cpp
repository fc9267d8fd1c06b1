#include <cmath>

#include "game/creatures/corpse_spawner.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "tests/game/player/player_combat_fixture.hpp"

namespace combat_test {
namespace {

using State = AIBrain::AI_State;

// One whole fight on the navigation mesh, every event written down in the order it came.
class PlayerFightTest : public CombatWorldTest {
  protected:
    void Listen(AIBrain* b) {
        brain = b;
        c += AIBrain::SpawnStateChanged().Connect(
            [this](AIBrain& s, const AIBrain::SpawnStateChangedArgs& a) {
                if (&s == brain) Note(a.IsSpawned ? "spawned" : "unspawned");
            });
        c += AIBrain::Died().Connect([this](AIBrain& s, const AIBrain::AIDiedArgs&) {
            if (&s != brain) return;
            Note("Died");
            // The corpse spawner heard the death first.
            if (corpses &&
                corpses->SpawnedPlainCorpses().size() + corpses->SpawnedEdibleCorpses().size() == 1)
                Note("corpse");
        });
        c += agressor->CombatEnded.Connect(
            [this](PlayerAgressor&, const PlayerAgressor::CombatEndedArgs& e) {
                Note(std::string("combat ends: ") + PlayerAgressor::OutcomeName(e.Outcome));
            });
        c += PlayerAgressor::InCombatStateChanged().Connect(
            [this](PlayerAgressor& a) { Note(a.IsInCombat() ? "in combat" : "out of combat"); });
        c += pm->XpGained.Connect([this](PlayerManager&, const XpGainedEventArgs& e) {
            Note("experience " + std::to_string(static_cast<int>(e.XpAmount)));
        });
        c += mouseHealth->DamageTaken.Connect(
            [this](DamageTaker&, const DamageTaker::DamageTakenArgs& a) {
                if (a.Dealer == brain)
                    strikes.push_back({static_cast<float>(eng::Time::time()), Health()});
            });
    }
    // Every event is written after the creature's state it came in.
    void Note(const std::string& e) {
        NoteState();
        events.push_back(e);
    }
    void NoteState() {
        if (brain->CurState() == lastState) return;
        lastState = brain->CurState();
        events.push_back(AIBrain::StateName(lastState));
    }
    // Steps frame by frame, writing down every state change of the creature.
    bool StepFight(State until, float seconds) {
        return StepUntil(
            [&] {
                NoteState();
                return lastState == until;
            },
            seconds);
    }
    // Faces the creature from `distance` away and presses the attack key once.
    void StrikeFrom(float distance) {
        const Vec3 at = brain->transform()->position();
        Vec3 from = at + Vec3{0, 0.5f, -distance};
        PlaceMouse(from, 0.0f);
        Tolmek::Input::isAttackPressed = true;
        StepFight(State::DISABLED, 1.0f / 60.0f);
        Tolmek::Input::isAttackPressed = false;
    }

    CorpseSpawner* corpses = nullptr;
    AIBrain* brain = nullptr;
    State lastState = State::DISABLED;
    std::vector<std::string> events;
    struct Strike {
        float time;
        float healthAfter;
    };
    std::vector<Strike> strikes;
    eng::ConnectionList c;
};

TEST_F(PlayerFightTest, ACreaturePatrolsHuntsStrikesGivesUpAndDiesFromTheMousesHits) {
    archetype->_isAlwaysAggressive = true;
    npc->_stopChance = 0.0f;
    npc->_distToRetreat = 30.0f;
    npc->_hearingArea = 10.0f;
    EnemyScheme* scheme = nullptr;
    ASSERT_TRUE(archetype->TryGetScheme(EnemyRole::Simple, scheme));
    scheme->_baseHealth = 300.0f;  // takes more than one of the mouse's hits
    Habitat* h = MakeHabitat("Meadow", {{-8, 0, -8}, {-2, 0, -8}, {4, 0, -8}});
    PlaceMouse({-25, 0.5f, 28});
    corpses = eng::Prefabs::Instantiate("creatures/Corpses")->GetComponent<CorpseSpawner>();
    corpses->Initialize();
    creature_test::LogCapture errors(eng::LogType::Error);
    AIBrain* b = Fighter(h, {-8, 0, -8});
    Listen(b);

    // Patrol: the zones at both ends are walked to while the mouse is far away.
    bool east = false, west = false;
    for (int i = 0; i < 40 * 60 && !(east && west); ++i) {
        Frames(1);
        const Vec3 p = b->transform()->position();
        west = west || eng::Distance(p, {-8, 0, -8}) < 3.0f;
        east = east || eng::Distance(p, {4, 0, -8}) < 3.0f;
    }
    ASSERT_TRUE(east && west);
    EXPECT_EQ(b->CurState(), State::PATROL);

    // Just behind the wall: heard through it, reached only round its end.
    PlaceMouse({4, 0.5f, 1.5f});
    ASSERT_TRUE(StepFight(State::ATTACK, 30.0f));
    EXPECT_GT(b->transform()->position().z, 0.5f) << "it went round the wall, not through it";
    const float full = mouseHealth->MaxHealth();
    ASSERT_TRUE(StepUntil([&] { return strikes.size() >= 3; }, 10.0f));
    // Every eleventh 0.1 s body strikes; a body waits whole frames of the game clock.
    const float interval = strikes[1].time - strikes[0].time;
    EXPECT_GE(interval, 1.1f - 0.02f);
    EXPECT_LE(interval, 1.1f * 7 / 6 + 0.02f);
    EXPECT_NEAR(strikes[2].time - strikes[1].time, interval, 0.02f);
    EXPECT_NEAR(full - strikes[0].healthAfter, b->AttackDamage(), 1e-2f);
    EXPECT_NEAR(strikes[0].healthAfter - strikes[1].healthAfter, b->AttackDamage(), 1e-2f);
    EXPECT_TRUE(agressor->IsInCombat());

    // Past the leash the creature gives up and walks back.
    PlaceMouse({-25, 0.5f, 28});
    ASSERT_TRUE(StepFight(State::RETREAT, 10.0f));
    ASSERT_TRUE(StepFight(State::PATROL, 30.0f));
    EXPECT_FALSE(agressor->IsInCombat());

    // The mouse comes back and bites it to death.
    strikes.clear();
    const float health = b->DamageTaker()->MaxHealth();
    const int needed = static_cast<int>(std::ceil(health / pm->CurDamage()));
    ASSERT_GE(needed, 2);
    for (int i = 0; i < 3 * needed && brain->CurState() != State::DYING &&
                    brain->CurState() != State::DISABLED;
         ++i) {
        StrikeFrom(2.0f);
        StepFight(State::DISABLED, dealer->attackInterval);
    }
    ASSERT_TRUE(StepFight(State::DISABLED, 6.0f));

    // The mouse's bite turns the patrol into a pursuit that reaches the attack within the frame;
    // without a death animation the death completes in the frame after the killing bite.
    const std::vector<std::string> expected{"PATROL",
                                            "spawned",
                                            "PURSUIT",
                                            "in combat",
                                            "ATTACK",
                                            "RETREAT",
                                            "combat ends: Escape",
                                            "out of combat",
                                            "PATROL",
                                            "ATTACK",
                                            "in combat",
                                            "DYING",
                                            "experience 25",
                                            "out of combat",
                                            "combat ends: Victory",
                                            "Died",
                                            "corpse",
                                            "DISABLED",
                                            "unspawned"};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

}  // namespace
}  // namespace combat_test
