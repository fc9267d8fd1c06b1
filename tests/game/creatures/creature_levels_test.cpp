/*
 * Pins down how creature levels are chosen and what they do to health, damage and aggression. The
 * first group calls the static level rules with plain numbers and needs no world. The second uses
 * the creature world to check scaled stats, a level change on a wounded creature, aggression and
 * the lookups of the NPC manager. Random results are either repeated many times or forced by a
 * factor of 0.
 */
#include <set>

#include "game/creatures/enemy_level_data.hpp"
#include "tests/game/creatures/creature_fixture.hpp"

namespace creature_test {
namespace {

// The range 80 to 120 acts as percentages of the player's level, with the lower end rounded down,
// the upper end rounded up and neither below 1. For level 7 that is 5.6 and 8.4, hence 5 to 9; for
// level 1, 0.8 becomes 0 and is lifted to 1.
TEST(CreatureLevelRules, TheLevelRangeFollowsThePlayersLevel) {
    const struct {
        int player, min, max;
    } cases[] = {{1, 1, 2}, {2, 1, 3},   {3, 2, 4},    {4, 3, 5}, {5, 4, 6},
                 {7, 5, 9}, {10, 8, 12}, {20, 16, 24}, {0, 1, 1}};
    for (const auto& c : cases) {
        const EnemyLevelRange r = EnemyLevelRules::GetLevelRange(c.player, FloatRange{80, 120});
        EXPECT_EQ(r.min, c.min) << "player level " << c.player;
        EXPECT_EQ(r.max, c.max) << "player level " << c.player;
    }
}

// A position runs from 0 at the lowest level to 1 at the highest, and values outside are held to
// the ends. In 4 to 8, position 0.5 gives 4 + 0.5 * 4 = 6. The reverse calculation returns 0 for a
// range of one level, where the span to divide by would be 0.
TEST(CreatureLevelRules, ALevelHoldsItsPlaceInTheRange) {
    const struct {
        EnemyLevelRange range;
        float position;
        int level;
    } cases[] = {
        {{4, 8}, 1.0f, 8}, {{4, 8}, 0.5f, 6}, {{1, 4}, 0.5f, 2},  // 2.5 goes to the even 2
        {{1, 4}, 2.0f, 4}, {{3, 3}, 0.7f, 3}, {{2, 6}, -1.0f, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnemyLevelRules::GetLevelByRangePosition(c.range, c.position), c.level)
            << c.range.min << "-" << c.range.max << " at " << c.position;
    EXPECT_FLOAT_EQ(EnemyLevelRules::GetLevelRangePosition(6, {4, 6}), 1.0f);
    EXPECT_FLOAT_EQ(EnemyLevelRules::GetLevelRangePosition(5, {4, 6}), 0.5f);
    EXPECT_FLOAT_EQ(EnemyLevelRules::GetLevelRangePosition(3, {3, 3}), 0.0f);
}

TEST(CreatureLevelRules, RolledLevelsCoverTheWholeRangeAndNothingElse) {
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        // Starts outside the valid range, so a roll that fails to write the position is caught.
        // For levels 2, 3 and 4 the expected positions are 0, 0.5 and 1.
        float pos = -1.0f;
        const int l = EnemyLevelRules::RollLevel({2, 4}, pos);
        seen.insert(l);
        EXPECT_FLOAT_EQ(pos, (l - 2) / 2.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

class CreatureTuningTest : public CreatureWorldTest {};

// Each level above the first adds a tenth of the base value. Level 5 gives 100 * 1.4 = 140 health,
// and doubling it gives 280; its hit power of 14 is halved to 7 by the damage multiplier.
TEST_F(CreatureTuningTest, HealthAndHitPowerGrowWithLevelAndTheMultipliers) {
    EnemyScheme* scheme = nullptr;
    ASSERT_TRUE(archetype->TryGetScheme(EnemyRole::Simple, scheme));
    const struct {
        int level;
        float healthMult, damageMult, health, hit;
    } cases[] = {{1, 1, 1, 100, 10}, {5, 1, 1, 140, 14}, {10, 1, 1, 190, 19}, {5, 2, 0.5f, 280, 7}};
    for (const auto& c : cases) {
        npc->EnemyHealthMultiplier().SetStartValue(c.healthMult);
        npc->EnemyDamageMultiplier().SetStartValue(c.damageMult);
        EnemyLevelData d(npc, archetype, scheme, EnemyRole::Simple, c.level, 0.0f);
        EXPECT_FLOAT_EQ(d.MaxHealth(), c.health) << "level " << c.level;
        EXPECT_FLOAT_EQ(d.HitPower(), c.hit) << "level " << c.level;
        EXPECT_FLOAT_EQ(d.ExpForKill(), 25.0f) << "experience does not scale";
    }
    // Out-of-range input is pulled in: level -3 becomes 1 and position 7 becomes 1. SetLevel
    // reports whether it took effect, and 0 does not move a creature that is already at the lowest
    // level.
    EnemyLevelData d(npc, archetype, scheme, EnemyRole::Simple, -3, 7.0f);
    EXPECT_EQ(d.Level, 1);
    EXPECT_FLOAT_EQ(d.LevelRangePosition, 1.0f);
    EXPECT_FALSE(d.SetLevel(0));
    EXPECT_TRUE(d.SetLevel(2));
}

// Half of the 100 health is lost first, so half of the new 120 must remain. SetLevel changes only
// the level data; ApplyLevelChange has to follow to carry the new maximum over to the damage
// taker.
TEST_F(CreatureTuningTest, ALevelChangeKeepsTheShareOfHealth) {
    Habitat* h = MakeHabitat("Meadow", {{-15, 0, -15}});
    AIBrain* b = Creature(h, {-15, 0, -15}, 1);
    Frames(1);
    b->ForceState(AIBrain::AI_State::DISABLED);
    NpcDamageTaker* dt = b->DamageTaker();
    dt->TakeDamage(nullptr, 50.0f, false);
    b->EnemyLevelData()->SetLevel(3);  // 100 -> 120
    dt->ApplyLevelChange();
    EXPECT_FLOAT_EQ(dt->MaxHealth(), 120.0f);
    EXPECT_FLOAT_EQ(dt->CurHealth(), 60.0f);
}

// A row holds a factor and the first and last player level it covers, both included. The uncovered
// level 101 is asked for twice but may warn only once.
TEST_F(CreatureTuningTest, TheCommonAggressionComesFromTheRowOfThePlayersLevel) {
    npc->_aggroRanges = {{0.5f, 1, 4}, {1.0f, 5, 100}};
    EXPECT_FLOAT_EQ(npc->CommonAggroFor(4), 0.5f);
    EXPECT_FLOAT_EQ(npc->CommonAggroFor(5), 1.0f);
    LogCapture warnings(eng::LogType::Warning);
    EXPECT_FLOAT_EQ(npc->CommonAggroFor(101), 1.0f) << "an uncovered level keeps the base chance";
    EXPECT_FLOAT_EQ(npc->CommonAggroFor(101), 1.0f);
    EXPECT_EQ(warnings.Count("no aggression row covers player level 101"), 1);
}

TEST_F(CreatureTuningTest, TheAggressionRollUsesTheArchetypeAndTheCommonFactor) {
    Habitat* h = MakeHabitat("Meadow", {{-15, 0, -15}});
    AIBrain* b = Creature(h, {-15, 0, -15});
    Frames(1);
    archetype->_aggroChance = 0.2f;
    // A common factor of 0 cancels the archetype's chance of 0.2, so none of the 50 rolls may
    // succeed. The always-aggressive flag must then win over that same factor and report a chance
    // of 1.
    npc->_aggroRanges = {{0.0f, 1, 100}};
    for (int i = 0; i < 50; ++i) {
        b->CalcCurAggroState();
        EXPECT_FALSE(b->IsAgressive());
    }
    archetype->_isAlwaysAggressive = true;
    b->CalcCurAggroState();
    EXPECT_TRUE(b->IsAgressive());
    EXPECT_FLOAT_EQ(b->CurAggroChance(), 1.0f);
}

// Sets up two faults, a second spider and a snake without a scheme, and leaves the cat out
// altogether. The capture begins before Init, so it takes in errors logged there as well as those
// from the lookups.
TEST_F(CreatureTuningTest, RegistriesLogConfigurationFaultsByName) {
    Archetype(AIType::Spider, 1, 1);  // a second spider
    auto* bare = eng::GameObject::Create("Snake", npc->transform())->AddComponent<EnemyArchetype>();
    bare->_type = AIType::Snake;
    LogCapture errors(eng::LogType::Error);
    npc->Init();
    EnemyArchetype* a = nullptr;
    EnemyScheme* s = nullptr;
    EXPECT_TRUE(npc->TryGetScheme(AIType::Spider, EnemyRole::Simple, a, s));
    EXPECT_EQ(a, archetype) << "the first spider in the hierarchy wins";
    EXPECT_FALSE(npc->TryGetScheme(AIType::Snake, EnemyRole::Simple, a, s));
    EXPECT_FALSE(npc->TryGetScheme(AIType::Cat, EnemyRole::Simple, a, s));
    EXPECT_EQ(errors.Count("NpcManager: Duplicate EnemyArchetype for Spider."), 1);
    EXPECT_EQ(errors.Count("NpcManager: Simple scheme is not assigned for Snake."), 1);
    EXPECT_EQ(errors.Count("NpcManager: EnemyArchetype for Cat is not found."), 1);
    int id = -1;
    // Size makes no difference in the forest, where both kinds share agent type 0, but it does in
    // the house.
    const struct {
        EnemySize size;
        EnemyEnvironment env;
        int id;
    } agents[] = {{EnemySize::Big, EnemyEnvironment::Forest, 0},
                  {EnemySize::Small, EnemyEnvironment::Forest, 0},
                  {EnemySize::Small, EnemyEnvironment::House, 1},
                  {EnemySize::Big, EnemyEnvironment::House, 2}};
    for (const auto& c : agents) {
        EXPECT_TRUE(npc->TryGetAgentTypeId(c.size, c.env, id));
        EXPECT_EQ(id, c.id);
    }
    // 7 is no valid size, so the lookup must fail and name the size as Unknown instead of
    // returning some id.
    EXPECT_FALSE(npc->TryGetAgentTypeId(static_cast<EnemySize>(7), EnemyEnvironment::House, id));
    EXPECT_EQ(errors.Count("NpcManager: Unsupported enemy navigation combination: House, Unknown."),
              1);
}

}  // namespace
}  // namespace creature_test
