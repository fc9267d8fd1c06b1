/*
 * Runs the spawner through game frames and checks it from outside, by its counters, the creatures'
 * own state, the log and the state snapshot. The usual path puts habitats under one parent, hands
 * the spawner a balance row, initializes it and steps frames until warmup has put creatures out. A
 * death sends the body back to the pool, where a later spawn finds it. The player's level drives
 * both the choice of row and the creatures' levels, so tests that depend on it set it before the
 * start or report a change through the spawner's callbacks.
 */
#include "engine/physics/register.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/creatures/ai_spawner.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/session/register.hpp"
#include "tests/game/creatures/creature_fixture.hpp"

namespace creature_test {
namespace {

// The creature world with a spawner whose habitats lie under "Habitats" and whose spiders are
// made from the repository's spider template.
class CreatureSpawnerTest : public CreatureWorldTest {
  protected:
    void SetUp() override {
        CreatureWorldTest::SetUp();
        eng::RegisterPhysicsComponents();
        eng::RegisterRenderComponents();
        RegisterAllGameComponents();
        std::string err;
        archetype->prefabs = {eng::Prefab::Load("prefabs/creatures/Spider.json", err)};
        // A fatal failure here leaves SetUp at once and gtest then skips the test body, so no test
        // runs with a null spawner.
        ASSERT_TRUE(archetype->prefabs.front()) << err;
        habitatsParent = eng::GameObject::Create("Habitats");
        auto* go = eng::GameObject::Create("Spawner");
        spawner = go->AddComponent<AISpawner>();
        spawner->habitatsParent = habitatsParent;
        spawner->objectPool = eng::GameObject::Create("Pool");
        spawner->spawnEnvironment = EnemyEnvironment::Forest;
        spawner->_spawnCooldown = 3.0f;
        // The player stands up to 65 m from the habitats: every creature is simulated.
        spawner->_simulationRange = 100.0f;
        // Together with the 3 s cooldown this comes to 7 s, inside the 10 s that the reuse test
        // allows for a respawn.
        npc->_spawnPointStanTime = 4.0f;
    }
    // The habitat must hang under the parent given to the spawner, and tests call this before Row
    // starts the spawner.
    Habitat* Place(const std::string& name, std::vector<Vec3> centres) {
        Habitat* h = MakeHabitat(name, centres);
        h->transform()->SetParent(habitatsParent->transform());
        return h;
    }
    // The balance row, then the start the scene starter gives the spawner.
    void Row(int maxCount, std::vector<AISpawner::AIAllocation> allocations) {
        // The row spans player levels 1 to 100, so the levels used with it stay inside one row. It
        // is set before Initialize, which starts the spawner with it.
        spawner->aiBalances = {{1, 100, maxCount, std::move(allocations)}};
        spawner->Initialize(player);
    }
    std::vector<AIBrain*> Out() const {
        std::vector<AIBrain*> v;
        // A body waiting in the pool is inactive, so it is left out, as is an active creature
        // whose brain is still disabled.
        for (AIBrain* b : AIBrain::All())
            if (b->gameObject()->activeInHierarchy() &&
                b->CurState() != AIBrain::AI_State::DISABLED)
                v.push_back(b);
        return v;
    }

    eng::GameObject* habitatsParent = nullptr;
    AISpawner* spawner = nullptr;
};

TEST_F(CreatureSpawnerTest, WarmupFillsTheRowAndTheDeadAreReusedFromThePool) {
    pm->levelingData.curLevel = 5;
    Place("North", {{-20, 0, -20}});
    Place("East", {{20, 0, -20}});
    Place("South", {{20, 0, 20}});
    // Three creatures for three habitats: the row can fill only if no habitat is left over.
    Row(3, {{AIType::Spider, 1.0f}});
    Frames(5);
    ASSERT_TRUE(spawner->IsWarmupCompleted());
    ASSERT_EQ(spawner->BusyCount(), 3);
    const std::vector<AIBrain*> out = Out();
    ASSERT_EQ(out.size(), 3u);
    for (AIBrain* b : out) {
        EXPECT_EQ(b->Id(), AIType::Spider);
        // At player level 5 the creatures may be of level 4 to 6.
        EXPECT_GE(b->EnemyLevel(), 4);
        EXPECT_LE(b->EnemyLevel(), 6);
        // Each level above the first adds a tenth of the base 100: level 4 gives 130 and level 6
        // gives 150.
        EXPECT_FLOAT_EQ(b->DamageTaker()->MaxHealth(),
                        100.0f * (1.0f + 0.1f * (b->EnemyLevel() - 1)));
        EXPECT_TRUE(b->NavAgent()->isOnNavMesh());
    }
    for (Habitat* h : spawner->Habitats())
        EXPECT_FALSE(h->IsValid()) << "one creature per open habitat";

    AIBrain* victim = out.front();
    // The object is remembered so that a reused body can be told from a newly made one.
    eng::GameObject* body = victim->gameObject();
    // The damage is far above the 150 health a level 6 spider can have, so one hit kills.
    victim->DamageTaker()->TakeDamage(player, 1e6f, true);
    // The template's death animation runs to its end first.
    ASSERT_TRUE(StepUntil([&] { return spawner->BusyCount() == 2; }, 2.0f));
    EXPECT_EQ(spawner->FreeCount(), 1);
    EXPECT_FALSE(body->activeSelf());

    ASSERT_TRUE(StepUntil([&] { return spawner->BusyCount() == 3; }, 10.0f));
    // The only free body has left the pool, so the third busy creature is the old object and not a
    // new one.
    EXPECT_EQ(spawner->FreeCount(), 0);
    EXPECT_TRUE(body->activeSelf()) << "the pooled body came back";
    // A reused creature has to start afresh, patrolling at full health, although its last life
    // ended at zero.
    EXPECT_EQ(victim->CurState(), AIBrain::AI_State::PATROL);
    EXPECT_FLOAT_EQ(victim->DamageTaker()->CurHealth(), victim->DamageTaker()->MaxHealth());
}

TEST_F(CreatureSpawnerTest, ALevelUpMovesEveryCreatureToItsPlaceInTheNewRange) {
    pm->levelingData.curLevel = 5;
    Place("North", {{-20, 0, -20}});
    Row(1, {{AIType::Spider, 1.0f}});
    Frames(3);
    ASSERT_EQ(Out().size(), 1u);
    AIBrain* b = Out().front();
    NpcDamageTaker* dt = b->DamageTaker();
    const float share = 0.5f;
    // Half of the maximum is taken so that a refill to full health, or a kept absolute value,
    // would show after the level changes.
    dt->TakeDamage(nullptr, dt->MaxHealth() * (1 - share), false);
    // The position within the old range is read before the level-up, because the expected level is
    // worked out from it.
    const float pos = b->EnemyLevelData()->LevelRangePosition;
    spawner->OnPlayerLeveledUp(6);
    // The new level comes from the same relative position in the range 4 to 8 and is not rolled
    // again.
    EXPECT_EQ(b->EnemyLevel(), EnemyLevelRules::GetLevelByRangePosition({4, 8}, pos));
    // The share of health is kept, not the points: a level 5 spider with 70 of 140 that becomes
    // level 7 should have about 80 of 160.
    EXPECT_NEAR(dt->CurHealth() / dt->MaxHealth(), share, 0.02f);
}

TEST_F(CreatureSpawnerTest, BadContentIsNamedInTheLogAndTheGameGoesOn) {
    // This archetype gets a type but no prefabs, so the row below names a creature that cannot be
    // made.
    auto* bare = eng::GameObject::Create("Snake", npc->transform())->AddComponent<EnemyArchetype>();
    bare->_type = AIType::Snake;
    // Both captures open before the faulty habitats exist, so messages from their creation count
    // as well as those from the start.
    LogCapture errors(eng::LogType::Error);
    LogCapture warnings(eng::LogType::Warning);
    auto* empty = eng::GameObject::Create("EmptyHabitat", habitatsParent->transform());
    empty->AddComponent<Habitat>();
    // The zone hangs 40 m up with no ground near it, which leaves North and South as the only
    // usable habitats.
    Place("Airborne", {{0, 40, 40}});
    Place("North", {{-20, 0, -20}});
    Place("South", {{20, 0, 20}});
    // The row asks for three creatures and gives the snake the same weight as the spider, so the
    // spawner has to get past the snake to place anything.
    Row(3, {{AIType::Snake, 1.0f}, {AIType::Spider, 1.0f}});
    Frames(10);
    EXPECT_EQ(errors.Count("Habitat zone: \"Airborne->Zone0\" not grounded."), 1);
    EXPECT_EQ(errors.Count("AISpawner: habitat \"EmptyHabitat\" has no grounded zones"), 1);
    // Only a lower bound is checked, as this message may come more than once, unlike the others.
    EXPECT_GE(errors.Count("NpcManager: Simple scheme is not assigned for Snake."), 1);
    EXPECT_EQ(
        warnings.Count("AISpawner: warmup stopped because no valid AI spawn option was found."), 1);
    // Two usable habitats take one spider each, so the count stops at 2 although the row allows 3.
    EXPECT_EQ(spawner->BusyCount(), 2) << "the spiders still came";
}

TEST_F(CreatureSpawnerTest, TheBalanceRowIsKeptWhenNoRowCoversTheNewLevel) {
    // The first row covers levels 1 to 5 and the second 6 to 10, so level 12 falls outside both.
    spawner->aiBalances = {{1, 5, 1, {{AIType::Spider, 1}}}, {6, 10, 2, {{AIType::Spider, 1}}}};
    const struct {
        // Level 5 checks that the upper bound is inclusive. Level 12 matches no row and must leave
        // the first one in place, and level 4 follows to show that nothing was lost.
        int level;
        int rowMin;
    } steps[] = {{3, 1}, {5, 1}, {12, 1}, {4, 1}};
    pm->levelingData.curLevel = 1;
    spawner->Initialize(player);
    for (const auto& st : steps) {
        pm->levelingData.curLevel = st.level;
        spawner->OnPlayerXpGained();
        ASSERT_TRUE(spawner->CurBalance());
        EXPECT_EQ(spawner->CurBalance()->minPlayerLevel, st.rowMin) << "level " << st.level;
    }
    // Level 7 moves the spawner on to the second row, which the next step needs as its starting
    // point.
    pm->levelingData.curLevel = 7;
    spawner->OnPlayerXpGained();
    EXPECT_EQ(spawner->CurBalance()->minPlayerLevel, 6);
    // Level 2 does have a row of its own, the first, and it still must not be taken up again.
    pm->levelingData.curLevel = 2;
    spawner->OnPlayerXpGained();
    EXPECT_EQ(spawner->CurBalance()->minPlayerLevel, 6) << "a row is never left for a lower level";
}

TEST_F(CreatureSpawnerTest, TheStateSnapshotListsEveryLiveCreature) {
    Place("North", {{-20, 0, -20}});
    Row(1, {{AIType::Spider, 1.0f}});
    Frames(3);
    const eng::Json dump = StateDump::Collect();
    ASSERT_TRUE(dump.contains("creatures"));
    const eng::Json& list = dump["creatures"]["spawned"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["kind"], "Spider");
    EXPECT_EQ(list[0]["state"], "PATROL");
    const int level = list[0]["level"].get<int>();
    EXPECT_TRUE(level == 1 || level == 2) << "a level-1 mouse meets levels 1 and 2";
    // Level 1 gives 100 and level 2 gives 110, the same growth as in the warmup test.
    EXPECT_FLOAT_EQ(list[0]["health"].get<float>(), 100.0f + 10.0f * (level - 1));
    EXPECT_EQ(list[0]["position"].size(), 3u);
    EXPECT_LT(list[0]["navMeshDistance"].get<float>(), 0.05f);
    // The lower bound catches a negative distance, which the check above would let through.
    EXPECT_GE(list[0]["navMeshDistance"].get<float>(), 0.0f);
    EXPECT_EQ(list[0]["culled"], false);
    EXPECT_EQ(dump["creatures"]["created"], 1);
}

}  // namespace
}  // namespace creature_test
