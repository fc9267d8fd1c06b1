/*
 * Checks how children gain experience and how the family's satiety is spent and refilled, mostly
 * by direct calls, without stepping the engine. A test writes child records into the fixture's
 * family, applies food, kills, drinks or elapsed time, and reads back experience, need and stage.
 * The later tests drive the player's family controller, which works on the same family and player.
 * State lives in the shared family object, so loops over cases rebuild the records in each pass.
 */
#include <gtest/gtest.h>

#include "game/family/child_progression_processor.hpp"
#include "game/family/player_family_controller.hpp"
#include "tests/game/family/family_fixture.hpp"

namespace family_testing {
namespace {

using P = ChildProgressionProcessor;

struct FoodCase {
    ChildNeed need;
    ItemType food;
    float expectedXp;
    ChildNeed expectedNeed;
};

// A met need is worth four plain actions and clears the need; another food counts plainly.
TEST_F(FamilyTest, FoodsGrowTheChildAndAMetNeedCountsFourTimes) {
    // A plain action gives 0.5 and a met need 2, so from 10 points corn leads to 12 for a child
    // wanting ACORN, while a berry leads to 10.5 and leaves the need standing.
    const FoodCase cases[] = {
        {ChildNeed::ACORN, ItemType::Corn, 2.0f, ChildNeed::None},
        {ChildNeed::ACORN, ItemType::Berry, 0.5f, ChildNeed::ACORN},
        {ChildNeed::FEED, ItemType::CatFood, 2.0f, ChildNeed::None},
        {ChildNeed::None, ItemType::Cheese, 0.5f, ChildNeed::None},
    };
    for (const FoodCase& c : cases) {
        family->children = {Record(1, 10, c.need)};
        const auto result = P::ApplyFood(&family->children[0], c.food);
        EXPECT_TRUE(result.IsApplied);
        EXPECT_FLOAT_EQ(family->children[0].xpPerc, 10 + c.expectedXp);
        EXPECT_EQ(family->children[0].curNeed, c.expectedNeed);
    }
}

TEST_F(FamilyTest, KillsAndDrinksMeetOnlyTheirOwnNeed) {
    family->children = {Record(1, 0, ChildNeed::KILL_CAT)};
    EXPECT_FALSE(P::ApplyKill(&family->children[0], AIType::Squirrel).ShouldChangeNeed);
    EXPECT_TRUE(P::ApplyKill(&family->children[0], AIType::Cat).ShouldChangeNeed);
    // The cat has met the previous need, so a new one is set for the drink to meet.
    family->children[0].curNeed = ChildNeed::WATER;
    EXPECT_TRUE(P::ApplyDrink(&family->children[0]).ShouldChangeNeed);
    // The squirrel counts plainly for 0.5, and the cat and the drink each meet a need for 2, which
    // makes 4.5.
    EXPECT_FLOAT_EQ(family->children[0].xpPerc, 0.5f + 2 + 2);
    // A child at stage 2 no longer takes growth, so the drink is refused outright.
    family->children[0].curStage = 2;
    EXPECT_FALSE(P::ApplyDrink(&family->children[0]).IsApplied);
}

TEST_F(FamilyTest, AMatchingNeedOfAChildThatIsNotGrowingGrantsNothing) {
    // The two records are equal, so the different answers below come from their place in the list:
    // the first child is refused and the last one accepted.
    family->children = {Record(1, 0, ChildNeed::BERRY), Record(1, 0, ChildNeed::BERRY)};
    using S = FamilyManager::ChildNeedSatisfactionSource;
    EXPECT_FALSE(family->TrySatisfyChildNeed(&family->children[0], ChildNeed::BERRY, S::Food));
    EXPECT_FALSE(family->TrySatisfyChildNeed(&family->children[1], ChildNeed::None, S::Food));
    EXPECT_TRUE(family->TrySatisfyChildNeed(&family->children[1], ChildNeed::BERRY, S::Food));
    // Only the third call succeeded, so the 70 points are the reward of that one call.
    EXPECT_FLOAT_EQ(player->levelingData.curExp, 70);
}

// With three rows a child at 100 becomes adult once; with two rows it stays growing at 100.
TEST_F(FamilyTest, AFullStageMakesAnAdultOnlyWithThreeRows) {
    for (int rows : {2, 3}) {
        // The first pass cuts the table to two rows, and the second adds a default row, so the
        // third row no longer holds the fixture's values. Only the number of rows matters here.
        family->childStages.resize(static_cast<size_t>(rows));
        family->children = {Record(1, 99.9f, ChildNeed::BERRY)};
        // The list outlives a pass, so events of the two-row pass would otherwise be counted in
        // the next.
        events.clear();
        P::ApplyExpGain(&family->children[0], 5, 0, false);
        // The second gain shows that a full child stays at 100 and that the stage event does not
        // come twice.
        P::ApplyExpGain(&family->children[0], 5, 0, false);
        EXPECT_FLOAT_EQ(family->children[0].xpPerc, 100);
        EXPECT_EQ(family->children[0].curStage, rows == 3 ? 2 : 1);
        EXPECT_EQ(family->children[0].curNeed, rows == 3 ? ChildNeed::None : ChildNeed::BERRY);
        EXPECT_EQ(std::count(events.begin(), events.end(), "stageChanged"), rows == 3 ? 1 : 0);
    }
}

// 0.1 points at 100 points per 90 minutes take 5.4 s of frames (the float growth near 100 rounds
// each step, by about one per cent).
TEST_F(FamilyTest, PassiveGrowthCrossesTheStageAtItsRate) {
    family->childPassiveGrowthMinutes = 90;
    family->children = {Record(1, 99.9f)};
    int frames = 0;
    // The frame limit ends the loop if the stage never changes; the check below then fails on 1000
    // frames.
    while (family->children[0].curStage == 1 && frames < 1000) {
        family->ApplyPassiveGrowth(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_NEAR(frames, 324, 5);
    // Zero minutes switches passive growth off instead of making it instant, so ten seconds leave
    // the child at 50.
    family->childPassiveGrowthMinutes = 0;
    family->children = {Record(1, 50)};
    family->ApplyPassiveGrowth(10);
    EXPECT_FLOAT_EQ(family->children[0].xpPerc, 50);
}

// 0.17 % of the maximum per second: 60 s take 10.2 % to within a frame's drain, and no maximum
// means no drain.
TEST_F(FamilyTest, TheControllerDrainsTheFamilySatiety) {
    auto* controller = eng::GameObject::Create("Player")->AddComponent<PlayerFamilyController>();
    controller->DrainFamilySatiety(1);
    EXPECT_FLOAT_EQ(family->curFamilySatiety, -1);
    // A wife gives the family a maximum of 150, half of the player's 300, so the next line starts
    // it at 100 %.
    family->haveWife = true;
    family->curFamilySatiety = 150;
    for (int i = 0; i < 3600; ++i)
        controller->DrainFamilySatiety(1.0f / 60.0f);
    // The minute costs 10.2 % of 150, about 15.3 points, and leaves about 134.7.
    EXPECT_NEAR(family->CurFamilySatietyPerc(), 100 - 10.2f, 0.17f / 60);
}

TEST_F(FamilyTest, AMealAddsItsSatietyAndTheDividedExperience) {
    auto* controller = eng::GameObject::Create("Player")->AddComponent<PlayerFamilyController>();
    family->haveWife = true;
    family->curFamilySatiety = 100;
    // The meal lifts satiety from 100 to 120, still below the maximum of 150, and only half of its
    // 10 experience points reach the player.
    controller->CreditMeal(20, 10);
    EXPECT_FLOAT_EQ(family->curFamilySatiety, 120);
    EXPECT_FLOAT_EQ(player->levelingData.curExp, 5);
}

}  // namespace
}  // namespace family_testing
