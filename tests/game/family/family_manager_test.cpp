#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/family/player_family_keepers.hpp"
#include "tests/game/family/family_fixture.hpp"

namespace family_testing {
namespace {

struct MaxCase {
    bool wife;
    std::vector<int> stages;
    float expectedMax;
};

// The maximum adds the spouse's share and each child's share of its stage row, all in percent of
// the player's 300; no member means no maximum.
TEST_F(FamilyTest, MaximumSatietyAddsTheSharesOfSpouseAndChildren) {
    const MaxCase cases[] = {
        {false, {}, 0},   {true, {}, 150},     {true, {1}, 240},
        {true, {2}, 300}, {true, {1, 2}, 390}, {false, {9}, 150},
    };
    for (const MaxCase& c : cases) {
        family->haveWife = c.wife;
        family->children.clear();
        for (int stage : c.stages)
            family->children.push_back(Record(stage));
        EXPECT_FLOAT_EQ(family->MaxFamilySatiety(), c.expectedMax) << c.wife;
    }
}

struct FactorCase {
    float satiety;
    float expected;
};

TEST_F(FamilyTest, DamageFactorFollowsTheSatietyBands) {
    family->haveWife = true;  // maximum 150
    const FactorCase cases[] = {{0, 0},      {0.1f, 0.5f},  {37.5f, 0.5f}, {37.6f, 0.75f},
                                {75, 0.75f}, {75.2f, 1.0f}, {150, 1.0f},   {-1, 0}};
    for (const FactorCase& c : cases) {
        family->curFamilySatiety = c.satiety;
        EXPECT_FLOAT_EQ(family->FamilyAttackDamageMultiplier(), c.expected) << c.satiety;
    }
}

// From 40 of 100, steps of -0.5 with threshold 1 notify every second step, and always at 0.
TEST_F(FamilyTest, SatietyChangesAreNotifiedPastTheThresholdAndAtTheEnds) {
    family->haveWife = true;
    family->wifeMaxSatietyPerc = 100.0f / 3.0f;  // maximum 100
    family->curFamilySatiety = 40;
    family->ChangeFamilySatiety(0, 1);
    satietyEvents = 0;
    family->ChangeFamilySatiety(-0.5f, 1);
    EXPECT_EQ(satietyEvents, 1);  // nothing notified yet since start
    for (int i = 0; i < 4; ++i)
        family->ChangeFamilySatiety(-0.5f, 1);
    EXPECT_EQ(satietyEvents, 3);
    family->ChangeFamilySatiety(-100, 1);
    EXPECT_EQ(satietyEvents, 4);
    family->ChangeFamilySatiety(-1, 1);  // stays at 0: nothing
    EXPECT_EQ(satietyEvents, 4);
    EXPECT_FLOAT_EQ(family->CurFamilySatiety(), 0);
}

TEST_F(FamilyTest, ASpouseNeedsTheLevelAndArrivesWithHerFullShare) {
    for (int level : {9, 10}) {
        player->levelingData.curLevel = level;
        EXPECT_EQ(family->CanHaveWife(), level >= 10);
    }
    family->OnSaveLoaded(true);
    EXPECT_FLOAT_EQ(family->curFamilySatiety, 0);
    auto* keeper = eng::GameObject::Create("Player")->AddComponent<PlayerWifeKeeper>();
    EXPECT_FALSE(keeper->TryGetWife());  // no candidate in reach
    EXPECT_TRUE(keeper->TryGetWifeForCheat());
    EXPECT_TRUE(family->haveWife);
    EXPECT_FLOAT_EQ(family->CurFamilySatiety(), 150);
    EXPECT_FALSE(family->CanHaveWife());
    EXPECT_FALSE(keeper->TryGetWifeForCheat());
}

// Release, clamp, the quest event, then the new child; the satiety is clamped to the smaller
// maximum before the newcomer's share is added.
TEST_F(FamilyTest, ReplacingAChildReleasesTheFirstBornBeforeTheNewOneArrives) {
    family->haveWife = true;
    family->children = {Record(2, 100), Record(2, 100)};
    family->curFamilySatiety = 400;  // of 450
    ASSERT_TRUE(family->CanReplaceChild());
    auto* keeper = eng::GameObject::Create("Player")->AddComponent<PlayerChildKeeper>();
    ASSERT_TRUE(keeper->TryReplaceChild());
    const std::vector<std::string> expected = {"released", "quest 22", "created", "quest 14"};
    EXPECT_EQ(events, expected);
    ASSERT_EQ(family->children.size(), 2u);
    EXPECT_EQ(family->children[1].curStage, 1);
    EXPECT_FLOAT_EQ(family->CurFamilySatiety(), 300 + 90);  // clamped to 300, then + 90
    family->children[1].curStage = 1;
    EXPECT_FALSE(family->CanReplaceChild());
    EXPECT_FALSE(family->CanHaveChild());
}

struct MakeChildCase {
    const char* name;
    int food;
    bool expectedMade;
    int expectedFoodLeft;
};

// The first child costs the first list's food; without the food there is no child and nothing is
// spent. The next list applies once a child has existed.
TEST_F(FamilyTest, AChildIsMadeOnlyWhenItsFoodIsSpent) {
    const MakeChildCase cases[] = {{"enough food", 120, true, 20},
                                   {"too little food", 99, false, 99}};
    for (const MakeChildCase& c : cases) {
        family->haveWife = true;
        family->children.clear();
        family->wasHaveChild = false;
        family->firstChildConditions = {{{BuildConditionType::Food, 100}}};
        family->nextChildConditions = {{{BuildConditionType::Food, 150}}};
        holes->storageResources = {{ItemType::Corn, c.food, 500}};
        events.clear();
        auto* keeper = eng::GameObject::Create("Player")->AddComponent<PlayerChildKeeper>();
        EXPECT_EQ(keeper->TryMakeChild(), c.expectedMade) << c.name;
        EXPECT_EQ(holes->CurFood(), c.expectedFoodLeft) << c.name;
        EXPECT_EQ(family->children.size(), c.expectedMade ? 1u : 0u) << c.name;
        EXPECT_EQ(family->FoodForChild(), c.expectedMade ? 150 : 100) << c.name;
    }
}

TEST_F(FamilyTest, FoodForChildIsZeroWithoutAFoodCondition) {
    family->firstChildConditions = {{{BuildConditionType::Level, 12}}};
    EXPECT_EQ(family->FoodForChild(), 0);
}

struct LoadCase {
    const char* name;
    Child saved;
    int savedLocation;
    float savedSatiety;
    Child expected;
    int expectedLocation;
};

// Saved records that the rules cannot use come back into their ranges with a warning each.
TEST_F(FamilyTest, LoadingBringsSavedRecordsIntoRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const LoadCase cases[] = {
        {"sound", Record(1, 40, ChildNeed::BERRY), 16, 10, Record(1, 40, ChildNeed::BERRY), 16},
        {"stage past the table", Record(7, 100), 1, 10, Record(2, 100), 1},
        {"stage 0", Record(0, 10), 1, 10, Record(1, 10), 1},
        {"growth NaN", Record(1, nan), 1, 10, Record(1, 0), 1},
        {"growth above 100", Record(1, 250), 1, 10, Record(1, 100), 1},
        {"need of two members", Record(1, 5, static_cast<ChildNeed>(3)), 1, 10, Record(1, 5), 1},
        {"a forest room", Record(1), 4, 10, Record(1), 1},
        {"a house room", Record(1), 64, 10, Record(1), 16},
    };
    for (const LoadCase& c : cases) {
        family->haveWife = true;
        family->children = {c.saved};
        family->familyLocation = static_cast<LocationType>(c.savedLocation);
        family->curFamilySatiety = c.savedSatiety;
        family->OnSaveLoaded(true);
        const Child& got = family->children[0];
        EXPECT_EQ(got.curStage, c.expected.curStage) << c.name;
        EXPECT_FLOAT_EQ(got.xpPerc, c.expected.xpPerc) << c.name;
        EXPECT_EQ(got.curNeed, c.expected.curNeed) << c.name;
        EXPECT_EQ(static_cast<int>(family->familyLocation), c.expectedLocation) << c.name;
        EXPECT_FLOAT_EQ(family->curFamilySatiety, c.savedSatiety) << c.name;
    }
}

}  // namespace
}  // namespace family_testing
