/*
 * Exercises the skin bonuses by emitting the game events they listen to and reading the result
 * from targets, player values and food points. The fixture builds a small world of managers plus a
 * player object, and the tests apply a bonus, emit events on the dealer, the eater, the managers
 * or the family controller, then remove it and check that the effect is gone. The last test lets
 * the skin manager apply and remove the bonus instead. Events are emitted by hand, so no frames,
 * physics or real attacks are needed.
 */
#include <gtest/gtest.h>

#include "engine/scene/game_object.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/items/food.hpp"
#include "game/player/player_damage_dealer.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_manager.hpp"
#include "game/progression/skin_bonuses.hpp"
#include "game/progression/skin_config.hpp"
#include "game/progression/skin_manager.hpp"
#include "game/world/holes_manager.hpp"
#include "tests/game/progression/registered_managers.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// Registered player and holes managers and a player object with a damage dealer and an eater,
// known to the component cache.
class SkinBonusesTest : public EngineTest {
  protected:
    // The engine fixture comes up before any object is created, and the storage rows are filled in
    // before Init runs on them. The player object comes last, when both managers are already
    // registered.
    void SetUp() override {
        EngineTest::SetUp();
        player = managers.Add<PlayerManager>("PlayerManager");
        holes = managers.Add<HolesManager>("HolesManager");
        holes->storageResources = {{ItemType::Corn, 0, 500}, {ItemType::Branch, 0, 500}};
        holes->Init();
        SpawnPlayer();
    }
    // Undoes SetUp from the inside out: the cached player components go first, then the managers,
    // and the engine last because the objects belong to it.
    void TearDown() override {
        PlayerComponentCache::Clear();
        managers.Clear();
        EngineTest::TearDown();
    }
    // Overwrites playerGO, dealer and eater without destroying the previous object or emitting a
    // spawn event. A test that still needs the old player must copy its pointers first and emit
    // PlayerSpawned itself.
    void SpawnPlayer() {
        playerGO = eng::GameObject::Create("Player");
        dealer = playerGO->AddComponent<PlayerDamageDealer>();
        eater = playerGO->AddComponent<PlayerEater>();
        PlayerComponentCache::Initialize(playerGO);
    }
    template <class B>
    B* Bonus() {
        return eng::GameObject::Create("Skin")->AddComponent<B>();
    }
    // Health is an absolute amount, not a fraction; with a maximum of 100, as used throughout, it
    // also reads as a percentage.
    DamageTaker* Target(float maxHealth, float health) {
        auto* t = eng::GameObject::Create("Creature")->AddComponent<DamageTaker>();
        t->maxHealth = maxHealth;
        t->curHealth = health;
        return t;
    }

    RegisteredManagers managers;
    PlayerManager* player = nullptr;
    HolesManager* holes = nullptr;
    eng::GameObject* playerGO = nullptr;
    PlayerDamageDealer* dealer = nullptr;
    PlayerEater* eater = nullptr;
};

// The threshold is a fifth of maximum health and is exclusive: 19.9 of 100 is finished, exactly 20
// is not. After Remove even a target with 5 health survives, which shows that the hit handler was
// disconnected.
TEST_F(SkinBonusesTest, ExecuteFinishesOnlyTargetsBelowTheThreshold) {
    auto* bonus = Bonus<ExecuteBonus>();
    bonus->Apply();
    struct Case {
        float health;
        bool finished;
    };
    for (const Case& c : {Case{19.9f, true}, Case{20, false}, Case{60, false}}) {
        DamageTaker* target = Target(100, c.health);
        dealer->HitEnemyEvent.Emit(*target);
        EXPECT_EQ(target->IsDead(), c.finished) << c.health;
    }
    bonus->Remove();
    DamageTaker* weak = Target(100, 5);
    dealer->HitEnemyEvent.Emit(*weak);
    EXPECT_FALSE(weak->IsDead());
}

// Chances of 0 and 100 make the random roll predictable, so 20 hits give exactly 0 or 20 kills.
// Values outside the range act like the nearest end: 250 kills like 100, and -5 like 0.
TEST_F(SkinBonusesTest, InstantKillFollowsItsChance) {
    struct Case {
        float chance;
        int finished;
    };
    for (const Case& c : {Case{0, 0}, Case{100, 20}, Case{250, 20}, Case{-5, 0}}) {
        auto* bonus = Bonus<InstantKillBonus>();
        bonus->chancePercent = c.chance;
        bonus->Apply();
        int finished = 0;
        for (int i = 0; i < 20; ++i) {
            DamageTaker* target = Target(100, 90);
            dealer->HitEnemyEvent.Emit(*target);
            finished += target->IsDead() ? 1 : 0;
        }
        EXPECT_EQ(finished, c.finished) << c.chance;
        // Without this the bonus of the 100 round would stay connected and finish the targets of
        // the -5 round too.
        bonus->Remove();
    }
}

// Food with a satiety of 40 adds 0.2 cheerfulness and 0.05 hydration, so both values starting at
// 0.5 end at 0.7 and 0.55. Food with zero satiety leaves cheerfulness as it was.
TEST_F(SkinBonusesTest, FoodRaisesCheerfulnessAndHydration) {
    auto* cheerful = Bonus<FoodCheerfulBonus>();
    auto* hydration = Bonus<FoodHydrationBonus>();
    cheerful->Apply();
    hydration->Apply();
    auto* food = eng::GameObject::Create("Berry")->AddComponent<Food>();
    food->satietyPerEat = 40;
    player->SetCheerful(0.5f);
    player->SetHydration(0.5f);
    eater->FoodEaten.Emit(food);
    EXPECT_FLOAT_EQ(player->CurCheerful(), 0.7f);
    EXPECT_FLOAT_EQ(player->CurHydration(), 0.55f);
    // 0.9 plus 0.2 would be 1.1; the result stops at 1.
    player->SetCheerful(0.9f);
    eater->FoodEaten.Emit(food);
    EXPECT_FLOAT_EQ(player->CurCheerful(), 1.0f);
    food->satietyPerEat = 0;
    player->SetCheerful(0.3f);
    eater->FoodEaten.Emit(food);
    EXPECT_FLOAT_EQ(player->CurCheerful(), 0.3f);
}

// A respawned player is bound again without re-dressing; the old one is let go.
TEST_F(SkinBonusesTest, ARespawnedPlayerIsBoundAgain) {
    auto* bonus = Bonus<ExecuteBonus>();
    bonus->Apply();
    EXPECT_TRUE(bonus->IsPlayerBound());
    // SpawnPlayer replaces the dealer field, so the old one is kept here to prove later that its
    // hits no longer reach the bonus.
    PlayerDamageDealer* oldDealer = dealer;
    player->PlayerDestroyEvent.Emit(playerGO);
    EXPECT_FALSE(bonus->IsPlayerBound());
    // The new player enters the component cache before its spawn is announced on the next line.
    SpawnPlayer();
    player->PlayerSpawned.Emit(playerGO);
    EXPECT_TRUE(bonus->IsPlayerBound());
    DamageTaker* old = Target(100, 10);
    oldDealer->HitEnemyEvent.Emit(*old);
    EXPECT_FALSE(old->IsDead());
    DamageTaker* fresh = Target(100, 10);
    dealer->HitEnemyEvent.Emit(*fresh);
    EXPECT_TRUE(fresh->IsDead());
}

// Each full ten of stored food gives one percent: 129 corn gives 12 percent, and after spending 10
// the remaining 119 gives 11. The modifier follows the stock without a second Apply.
TEST_F(SkinBonusesTest, StoredFoodSetsTheRegenerationModifier) {
    auto* bonus = Bonus<StorageFoodRegenBonus>();
    holes->FindStorageRes(ItemType::Corn, "test")->curCount = 129;
    bonus->Apply();
    const float source = player->HealthRegenMultiplier().BaseValue();
    EXPECT_FLOAT_EQ(player->HealthRegenMultiplier().FinalValue(), source * 1.12f);
    ASSERT_TRUE(holes->SpendResource(ItemType::Corn, 10, ResourceSpentReason::BuildUpgrade));
    EXPECT_FLOAT_EQ(player->HealthRegenMultiplier().FinalValue(), source * 1.11f);
    bonus->Remove();
    EXPECT_FLOAT_EQ(player->HealthRegenMultiplier().FinalValue(), source);
}

// The penalty takes 15 percent of maximum health on the forest side, which includes the lobby of
// the forest hole, and is lifted in the house. It already holds at Apply when the player stands in
// the forest.
TEST_F(SkinBonusesTest, TheForestPenaltyFollowsTheSide) {
    auto* bonus = Bonus<ForestHealthPenaltyBonus>();
    const float full = player->MaxHealth().FinalValue();
    player->SetCurLocation(LocationType::Forest);
    bonus->Apply();
    EXPECT_FLOAT_EQ(player->MaxHealth().FinalValue(), full * 0.85f);
    player->SetCurLocation(LocationType::ForestHole_Lobby);
    EXPECT_FLOAT_EQ(player->MaxHealth().FinalValue(), full * 0.85f);
    player->SetCurLocation(LocationType::House);
    EXPECT_FLOAT_EQ(player->MaxHealth().FinalValue(), full);
    // Back to the forest so that Remove has an active penalty to take away.
    player->SetCurLocation(LocationType::Forest);
    bonus->Remove();
    EXPECT_FLOAT_EQ(player->MaxHealth().FinalValue(), full);
}

// Kills by anyone of the family and deposits that are not returns earn extra food points; a
// disabled bonus is never applied.
TEST_F(SkinBonusesTest, ExtraFoodForKillsAndDeposits) {
    auto* bonus = Bonus<ExtraFoodRewardBonus>();
    bonus->foodPerKill = 2;
    bonus->Apply();
    auto* controller = eng::GameObject::Create("Family")->AddComponent<PlayerFamilyController>();
    // The event is reached through the type rather than one controller, so a controller created
    // after Apply still counts. This kill brings the points from 0 to 2.
    PlayerFamilyController::EnemyKilled().Emit(*controller, {});
    // The flag set to true marks a return, which earns nothing; the same deposit with false adds
    // one point, making 3.
    holes->ItemDeposited.Emit({nullptr, true});
    EXPECT_EQ(holes->extraFoodPoints, 2);
    holes->ItemDeposited.Emit({nullptr, false});
    EXPECT_EQ(holes->extraFoodPoints, 3);
    bonus->Remove();
    PlayerFamilyController::EnemyKilled().Emit(*controller, {});
    EXPECT_EQ(holes->extraFoodPoints, 3);
    auto* off = Bonus<ExtraFoodRewardBonus>();
    off->SetEnabled(false);
    off->Apply();
    EXPECT_FALSE(off->IsApplied());
}

}  // namespace

namespace {

// The worn skin's bonuses are applied with it, taken off with it and applied again on
// re-dressing.
TEST_F(SkinBonusesTest, TheWornSkinsBonusesComeAndGoWithIt) {
    using SkinType = SkinConfig::SkinType;
    auto* skins = managers.Add<SkinManager>("SkinManager");
    auto* hunter = eng::GameObject::Create("Hunter", skins->transform());
    hunter->AddComponent<SkinConfig>()->_type = SkinType::Hunter;
    auto* bonus = hunter->AddComponent<ExecuteBonus>();
    eng::GameObject::Create("Simple", skins->transform())->AddComponent<SkinConfig>()->_type =
        SkinType::Simple;
    // Both configs already hang below the manager at this point, with the bonus on the same object
    // as its config.
    skins->InitializeSkinConfigs();
    struct Step {
        SkinType worn;
        bool applied;
    };
    // The repeated Hunter step checks that refreshing an unchanged skin keeps its bonus applied
    // and bound; the last step checks re-dressing after Simple. Setting curSkin directly leaves
    // ownership out of the test.
    for (const Step& s : {Step{SkinType::Hunter, true}, Step{SkinType::Hunter, true},
                          Step{SkinType::Simple, false}, Step{SkinType::Hunter, true}}) {
        skins->curSkin = s.worn;
        skins->RefreshActiveSkin();
        EXPECT_EQ(bonus->IsApplied(), s.applied);
        EXPECT_EQ(bonus->IsPlayerBound(), s.applied);
    }
    DamageTaker* weak = Target(100, 10);
    dealer->HitEnemyEvent.Emit(*weak);
    EXPECT_TRUE(weak->IsDead()) << "the re-dressed bonus acts";
}

}  // namespace
