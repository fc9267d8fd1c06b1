/*
 * Checks the player manager's own rules without a save: location, hydration, cheerfulness, level
 * scaling, damage, registered characteristics, player announcements and explored areas. The
 * fixture initialises a new manager for each test, so starting values such as the forest location,
 * full hydration and a base damage of 120 are relied on. Some tests write straight to public
 * fields, which raises no event and skips clamping; modifiers derived from those fields then need
 * their synchronise call, whereas the setters update what depends on the value and raise the
 * events themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/game_object.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/developer_contracts.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/messenger.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/services/cheat_manager.hpp"
#include "game/session/register.hpp"
#include "tests/game/player/player_manager_fixture.hpp"

namespace {

TEST_F(PlayerManagerTest, SettingTheCurrentLocationRaisesOnlyOnAChange) {
    std::vector<LocationChangedArgs> raised;
    auto c = player->LocationChanged.Connect(
        [&](PlayerManager&, const LocationChangedArgs& a) { raised.push_back(a); });

    // The manager already starts in the forest, so this sets the same value again and must stay
    // silent.
    player->SetCurLocation(LocationType::Forest);
    EXPECT_TRUE(raised.empty());

    player->SetCurLocation(LocationType::ForestHole_Bedroom);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].PrevLocation, LocationType::Forest);
    EXPECT_EQ(raised[0].CurLocation, LocationType::ForestHole_Bedroom);
    // Visited locations are flags that accumulate: 1 for the forest from the start, 8 for the
    // bedroom just entered. Leaving a place does not clear its flag.
    EXPECT_EQ(static_cast<int>(player->VisitedLocations()), 1 | 8);
    EXPECT_TRUE(player->IsForestHoleVisited());
    EXPECT_FALSE(player->IsHouseHoleVisited());
    // The forest hole counts as being in the forest, although the current location is no longer
    // Forest itself.
    EXPECT_TRUE(player->IsPlayerInForest());

    player->SetCurLocation(LocationType::House);
    EXPECT_FALSE(player->IsPlayerInForest());
    EXPECT_FALSE(player->IsHouseHoleVisited());  // the house itself is not its hole
}

// The count is the share times five, rounded up: 0.21 x 5 = 1.05 gives 2 parts, while 0.2 sits
// exactly on the edge and still gives 1. Thirst means no parts at all, so even 0.01 is enough to
// end it, and drinking is refused at the full five parts.
TEST_F(PlayerManagerTest, HydrationPartsCountEveryShareAboveZeroAsAPart) {
    struct Case {
        float hydration;
        int parts;
        bool drinkReady;
        bool thirsty;
    };
    const Case cases[] = {
        {0.0f, 0, true, true},   {0.01f, 1, true, false},  {0.2f, 1, true, false},
        {0.21f, 2, true, false}, {0.99f, 5, false, false}, {1.0f, 5, false, false},
        {-0.5f, 0, true, true},  // a saved share outside [0, 1] is read clamped
        {1.7f, 5, false, false},
    };
    for (const Case& c : cases) {
        // Written to the field and not through SetHydration, so that the out-of-range shares reach
        // the reading methods unclamped.
        player->curHydration = c.hydration;
        EXPECT_EQ(player->CurHydrationPartsCount(), c.parts) << c.hydration;
        EXPECT_EQ(player->IsDrinkAbilityReady(), c.drinkReady) << c.hydration;
        EXPECT_EQ(player->IsThirsty(), c.thirsty) << c.hydration;
    }
    // A configured count of zero is read as one, so the maximum is never below a single part.
    player->thirstPartsCount = 0;
    EXPECT_EQ(player->MaxHydrationPartsCount(), 1);
}

TEST_F(PlayerManagerTest, SetHydrationRaisesWhenThePartCountChanges) {
    int raised = 0;
    auto c = player->HydrationPartsCountChanged.Connect([&](PlayerManager&) { ++raised; });
    player->SetHydration(0.95f);  // still 5 parts
    EXPECT_EQ(raised, 0);
    player->SetHydration(0.75f);  // 4 parts
    EXPECT_EQ(raised, 1);
    // The value is clamped to 0 before it is stored. Going from 4 parts to none raises one event
    // for the call, not one for each part lost.
    player->SetHydration(-3.0f);
    EXPECT_EQ(player->curHydration, 0.0f);
    EXPECT_EQ(raised, 2);
}

// The percentage and the bonus are rounded separately, so either can change without the other. The
// bonus is 50 x share - 30: 0.609 gives 0.45, rounded to 0, and 0.611 gives 0.55, rounded to 1,
// while both shares show as 61 %.
TEST_F(PlayerManagerTest, SetCheerfulRaisesEachEventOnlyForItsOwnChange) {
    struct Case {
        float from, to;
        bool percChanged, bonusChanged;
    };
    const Case cases[] = {
        {0.60f, 0.61f, true, false},    // 60 -> 61 %, bonus 0 -> 0 (0.5 rounds to even)
        {0.609f, 0.611f, false, true},  // 61 % both, bonus 0 -> 1
        {0.60f, 0.60f, false, false},
        {0.0f, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        player->curCheerfulPercent = c.from;
        // Brings the bonus in line with the starting share before the handlers are connected;
        // otherwise SetCheerful would compare against the bonus left by the previous case.
        player->SynchronizeCheerfulModifier();
        std::vector<const char*> order;
        auto a = player->CheerfulChanged.Connect([&](PlayerManager&) { order.push_back("perc"); });
        auto b = player->CheerfulDamageBonusPercChanged.Connect(
            [&](PlayerManager&) { order.push_back("bonus"); });
        player->SetCheerful(c.to);
        std::vector<const char*> expected;
        if (c.percChanged) expected.push_back("perc");
        if (c.bonusChanged) expected.push_back("bonus");
        // Comparing the lists also fixes the order: when both change, the percentage event comes
        // before the bonus event.
        EXPECT_EQ(order, expected) << c.from << " -> " << c.to;
    }
}

TEST_F(PlayerManagerTest, CheerfulnessSetsTheDamageBonusAndSleepReadiness) {
    struct Case {
        float cheerful;
        int bonus;
        bool sleepReady;  // authored threshold 0
    };
    // The bonus runs from -30 at no cheerfulness to 20 at full, crossing 0 at 0.6, and sleep is
    // ready while it is not above the threshold. Damage follows it: 120 x 0.7 = 84 at the bottom
    // and 120 x 1.2 = 144 at the top.
    for (const Case& c : {Case{0.0f, -30, true}, Case{0.6f, 0, true}, Case{0.62f, 1, false},
                          Case{1.0f, 20, false}}) {
        player->SetCheerful(c.cheerful);
        EXPECT_EQ(player->CheerfulDamageBonusPerc(), c.bonus) << c.cheerful;
        EXPECT_EQ(player->IsSleepAbilityReady(), c.sleepReady) << c.cheerful;
        EXPECT_FLOAT_EQ(player->CurDamage(), 120.0f * (1.0f + c.bonus / 100.0f)) << c.cheerful;
    }
}

TEST_F(PlayerManagerTest, LevelProgressionScalesDamageAndHealthFromLevelTwo) {
    player->SetCheerful(0.6f);  // no cheerfulness bonus
    struct Case {
        int level;
        float damage, maxHealth;
    };
    // Each level above the first adds 10 % of the base: level 5 is four steps, so 120 x 1.4 = 168
    // and 2000 x 1.4 = 2800. Level 0 is treated like level 1 and does not reduce anything.
    for (const Case& c : {Case{0, 120, 2000}, Case{1, 120, 2000}, Case{5, 168, 2800}}) {
        player->levelingData.curLevel = c.level;
        // Assigning curLevel does not touch the modifiers; without this call the values of the
        // previous case would be read.
        player->SynchronizeLevelModifiers();
        EXPECT_FLOAT_EQ(player->CurLevelScaledDamage(), c.damage) << c.level;
        EXPECT_FLOAT_EQ(player->CurLevelScaledMaxHealth(), c.maxHealth) << c.level;
        EXPECT_FLOAT_EQ(player->CurMaxHealth(), c.maxHealth) << c.level;
    }
}

// The ban has to win over the multipliers: with a hit power factor of 10 the damage is 120 x 10 =
// 1200, yet it drops to exactly 0 while the effect is applied.
TEST_F(PlayerManagerTest, DamageIsZeroWhileDealingDamageIsForbidden) {
    struct Cheats : IDeveloperCheats {
        float HitPowerFactor() const override { return 10.0f; }
    } cheats;
    // Declared after cheats, so it is destroyed first and the bound object outlives the binding.
    ScopedContract<IDeveloperCheats> bound(&cheats);
    player->SetCheerful(0.6f);
    EXPECT_FLOAT_EQ(player->CurDamage(), 1200.0f);
    GameplayEffectRegistry::Apply("Skin:Ghost", {GameplayEffectType::CannotDealDamage});
    EXPECT_EQ(player->CurDamage(), 0.0f);
    // Effects are removed by the source name they were applied under, so both strings must match.
    GameplayEffectRegistry::Remove("Skin:Ghost");
    EXPECT_FLOAT_EQ(player->CurDamage(), 1200.0f);
}

TEST_F(PlayerManagerTest, TheGodModeMultipliesTheHitPowerOnlyWhileOn) {
    RegisterAllGameComponents();  // binds the cheat manager as the developer cheats
    player->SetCheerful(0.6f);
    CheatManager* cheat = Managers::cheat();
    // Setting the multiplier alone must change nothing; it counts once the mode is switched on.
    cheat->godModeHitPowerMult = 10;
    EXPECT_FLOAT_EQ(player->CurDamage(), 120.0f);
    cheat->isGodModeActive = true;
    EXPECT_FLOAT_EQ(player->CurDamage(), 1200.0f);
}

TEST_F(PlayerManagerTest, ExtraAirJumpsRoundHalfToEvenAndNeverGoBelowZero) {
    // 1.5 and 2.5 both give 2, because halves go to the even neighbour. The first entry names
    // std::pair so that the others can be plain braces.
    for (auto [value, jumps] : {std::pair{1.5f, 2}, {2.5f, 2}, {-1.0f, 0}, {0.4f, 0}}) {
        // Reusing the id "test" replaces the previous modifier; if they added up, the second case
        // would give 1.5 + 2.5 = 4 jumps.
        player->_extraAirJumps.SetModifier("test", ModChar::ModLevel::Final,
                                           ModChar::ValueType::Unit, value);
        EXPECT_EQ(player->ExtraAirJumps(), jumps) << value;
    }
}

TEST_F(PlayerManagerTest, EveryCharacteristicIsRegisteredUnderItsFieldName) {
    const char* ids[] = {"damage",
                         "maxHealth",
                         "_forestMoveSpeedMultiplier",
                         "_moveSpeedMultiplier",
                         "_houseJumpHeightMultiplier",
                         "_forestCheerfulDecayMultiplier",
                         "_houseCheerfulDecayMultiplier",
                         "_receivedDamageMultiplier",
                         "_drinkHealthRestorePart",
                         "_satietyDecayMultiplier",
                         "_playerDetectionMultiplier",
                         "_extraAirJumps",
                         "_gravityMultiplier",
                         "_healthRestorationMultiplier",
                         "_healthRegenMultiplier",
                         "_hitRestorePercent",
                         "_experienceMultiplier"};
    for (const char* id : ids)
        EXPECT_NE(ModCharRegistry::Find(id), nullptr) << id;
    // Changing the characteristic found by id must show in the player's own getter, which proves
    // that the registry refers to the player's field: 25 % on top of a source of 1 gives 1.25.
    ModCharRegistry::Find("_moveSpeedMultiplier")
        ->SetModifier("Skin:Fast", ModChar::ModLevel::Final, ModChar::ValueType::PercFromSource,
                      25);
    EXPECT_FLOAT_EQ(player->MoveSpeedMultiplier(), 1.25f);
}

TEST_F(PlayerManagerTest, PlayerAnnouncementsSetAndClearThePlayerAroundTheEvents) {
    eng::GameObject* mouse = eng::GameObject::Create("Player");
    std::vector<std::pair<const char*, bool>> seen;  // event, player known while raised
    auto a = player->PlayerSpawned.Connect([&](eng::GameObject* go) {
        // Compared inside the handler because the order is what matters: the player is set before
        // the spawn event and cleared only after the destroy event, so listeners can still reach
        // it in both.
        seen.push_back({"spawned", player->playerGO.Get() == go});
    });
    auto b = player->PlayerDestroyEvent.Connect([&](eng::GameObject* go) {
        seen.push_back({"destroy", player->playerGO.Get() == go});
    });

    Messenger<eng::GameObject*>::Broadcast(Tolmek::GameEvent::PLAYER_SPAWNED, mouse);
    Messenger<eng::GameObject*>::Broadcast(Tolmek::GameEvent::PLAYER_DESTROY, mouse);

    // Asserted so that the test stops here instead of indexing past the end when an event is
    // missing.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair("spawned", true));
    EXPECT_EQ(seen[1], std::make_pair("destroy", true));
    EXPECT_EQ(player->playerGO.Get(), nullptr);
}

TEST_F(PlayerManagerTest, ExploredStateCountsOnlyIdsStoredAsExplored) {
    EXPECT_FALSE(player->IsForestExplored());
    EXPECT_FALSE(player->IsHouseExplored());
    // A map missing the house ids (as an older save may hold) leaves the house unexplored.
    player->exploredAreas = {{ExploreAreaId::ForestArea1, true},
                             {ExploreAreaId::ForestArea2, true},
                             {ExploreAreaId::ForestArea3, true},
                             {ExploreAreaId::ForestArea4, true},
                             {ExploreAreaId::ForestArea5, true}};
    EXPECT_TRUE(player->IsForestExplored());
    EXPECT_FALSE(player->IsHouseExplored());
    // One missing id is enough to make the whole forest unexplored, even with the other four still
    // stored as true.
    player->exploredAreas.erase(ExploreAreaId::ForestArea3);
    EXPECT_FALSE(player->IsForestExplored());
}

}  // namespace
