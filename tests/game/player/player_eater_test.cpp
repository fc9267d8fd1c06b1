#include <gtest/gtest.h>

#include "tests/game/player/player_needs_fixture.hpp"

namespace player_test {
namespace {

using Source = std::string;

// Which of the sources in reach the eat command eats first.
struct PriorityCase {
    const char* name;
    bool carryFood;        // a berry in the mouth
    bool pickableFood;     // a grain on the ground
    bool worldFood;        // remains that are eaten where they lie
    bool heap;             // a corn heap with points
    bool badMushroom;      // an unpickable bad mushroom
    const char* expected;  // the food whose eating starts, or "" when the command refuses
};

class EatPriorityTest : public PlayerNeedsTest,
                        public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(EatPriorityTest, TheFirstAvailableSourceIsEaten) {
    const PriorityCase& c = GetParam();
    if (c.carryFood) {
        Reach(MakeFood("Berry", ItemType::Berry, {1.5f, 0.5f, 0}, 1, 10));
        ASSERT_TRUE(picker->TryPick());
    }
    if (c.pickableFood) Reach(MakeFood("Grain", ItemType::Corn, {-1.5f, 0.5f, 0}, 1, 10));
    if (c.worldFood) Reach(MakeFood("Remains", ItemType::Corn, {0, 0.5f, 1.5f}, 1, 10, false));
    if (c.heap) Reach(MakeHeap(5));
    if (c.badMushroom)
        Reach(MakeFood("BadMushroom", ItemType::MushroomBad, {0, 0.5f, -1.5f}, -10, 5, false));
    PlayerEatCommand command(move, 1.0f);
    const bool started = command.TryExecute();
    EXPECT_EQ(started, std::string(c.expected) != "");
    Food* eating = eater->CurEatingFood();
    EXPECT_EQ(eating ? eating->gameObject()->GetName() : std::string(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, EatPriorityTest,
    ::testing::Values(
        PriorityCase{"MouthBeforeEverything", true, true, true, true, true, "Berry"},
        PriorityCase{"MouthBeforeHeap", true, false, false, true, false, "Berry"},
        PriorityCase{"PickableBeforeWorldFood", false, true, true, true, true, "Grain"},
        PriorityCase{"WorldFoodBeforeHeap", false, false, true, true, true, "Remains"},
        PriorityCase{"HeapBeforeBadMushroom", false, false, false, true, true, "HeapCorn"},
        PriorityCase{"BadMushroomLast", false, false, false, false, true, "BadMushroom"},
        PriorityCase{"NothingInReach", false, false, false, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerNeedsTest, ACarriedStickIsDroppedForAGrainAndPickedUpAgainAfterEating) {
    Item* stick = MakeItem<Item>("Stick", ItemType::Branch, {1.5f, 0.5f, 0});
    Reach(stick);
    ASSERT_TRUE(picker->TryPick());
    Reach(MakeFood("Remains", ItemType::Corn, {0, 0.5f, 1.5f}, 1, 10, false));
    PlayerEatCommand command(move, 1.0f);
    ASSERT_TRUE(command.TryExecute());
    EXPECT_EQ(picker->PickedItem(), nullptr);
    EXPECT_EQ(command.droppedItemForEating.Get(), stick);
    Reach(stick);  // the stick is in reach again on the next physics step
    EatToEnd();
    EXPECT_EQ(picker->PickedItem(), stick);
}

TEST_F(PlayerNeedsTest, ACancelledEatingLeavesTheDroppedStickOnTheGround) {
    Item* stick = MakeItem<Item>("Stick", ItemType::Branch, {1.5f, 0.5f, 0});
    Reach(stick);
    ASSERT_TRUE(picker->TryPick());
    Food* remains = MakeFood("Remains", ItemType::Corn, {0, 0.5f, 1.5f}, 1, 10, false);
    Reach(remains);
    PlayerEatCommand command(move, 1.0f);
    ASSERT_TRUE(command.TryExecute());
    Reach(stick);
    Step(10);
    ASSERT_TRUE(command.TryUndo());
    EatToEnd();
    EXPECT_EQ(picker->PickedItem(), nullptr);
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(stick));
    // The remains stay where they lay, available again.
    EXPECT_TRUE(remains->IsUsable());
    EXPECT_TRUE(eater->IsAvailable(remains));
}

TEST_F(PlayerNeedsTest, CancellingAHeapEatingGivesTheFoodsPointsBack) {
    FakeHeap* heap = MakeHeap(5);
    heap->points = 5;
    Reach(heap);
    ASSERT_TRUE(eater->TryEatFromHeap());
    EXPECT_EQ(heap->count, 0);
    Step(10);
    ASSERT_TRUE(eater->TryUndoEatFromHeap());
    EXPECT_EQ(heap->count, 5);
    EXPECT_FALSE(eater->IsEating());
}

// What a food's health value does when it is eaten: only a negative value poisons.
struct HealthCase {
    float healthPerEat;
    float expectedHealth;  // share of maximum health after eating from 0.5
    bool poisoned;
};

class EatHealthTest : public PlayerNeedsTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(EatHealthTest, HealthAndPoisonFollowTheSign) {
    const HealthCase& c = GetParam();
    pm->curHealthPercent = 0.5f;
    eng::GameObject* poison = eng::GameObject::Create("Poison");
    poison->SetActive(false);
    eater->poisonParticle = poison;
    Reach(MakeFood("Food", ItemType::MushroomGood, {1.5f, 0.5f, 0}, c.healthPerEat, 0));
    ASSERT_TRUE(picker->TryPick());
    ASSERT_TRUE(eater->TryEat());
    EatToEnd();
    EXPECT_NEAR(pm->curHealthPercent, c.expectedHealth, 1e-5f);
    EXPECT_EQ(poison->activeSelf(), c.poisoned);
}

INSTANTIATE_TEST_SUITE_P(Foods, EatHealthTest,
                         ::testing::Values(HealthCase{10, 0.6f, false}, HealthCase{0, 0.5f, false},
                                           HealthCase{-10, 0.4f, true}));

TEST_F(PlayerNeedsTest, EatingAddsTheFoodsShareOfMaxSatietyAndNeverPassesIt) {
    eater->SetCurSatiety(100);
    Reach(MakeFood("Berry", ItemType::Berry, {1.5f, 0.5f, 0}, 0, 10));
    ASSERT_TRUE(picker->TryPick());
    ASSERT_TRUE(eater->TryEat());
    EatToEnd();
    EXPECT_FLOAT_EQ(eater->CurSatiety(), 130);
    eater->SetCurSatiety(295);
    Reach(MakeFood("Corn", ItemType::Corn, {1.5f, 0.5f, 0}, 0, 10));
    ASSERT_TRUE(picker->TryPick());
    ASSERT_TRUE(eater->TryEat());
    EatToEnd();
    EXPECT_FLOAT_EQ(eater->CurSatiety(), 300);
}

// Needs over game time: satiety falls once per interval (twice as fast while thirsty), and a
// starving mouse loses `_hpDecPerc` % of its maximum health at each fall.
struct DecayCase {
    const char* name;
    float hydration;
    float startSatiety;
    float satietyAfterOne;
    float healthAfterOne;
};

class SatietyDecayTest : public PlayerNeedsTest, public ::testing::WithParamInterface<DecayCase> {};

TEST_P(SatietyDecayTest, OneFallPerInterval) {
    const DecayCase& c = GetParam();
    pm->thirstInterval = 1e9f;  // hydration stays put
    pm->SetHydration(c.hydration);
    eater->SetCurSatiety(c.startSatiety);
    // The fixture has already run ten frames of the first interval.
    Step(580);
    EXPECT_FLOAT_EQ(eater->CurSatiety(), c.startSatiety);
    Step(25);  // past 10 s: one fall
    EXPECT_FLOAT_EQ(eater->CurSatiety(), c.satietyAfterOne);
    EXPECT_NEAR(pm->curHealthPercent, c.healthAfterOne, 1e-5f);
    Step(570);
    EXPECT_FLOAT_EQ(eater->CurSatiety(), c.satietyAfterOne);
}

INSTANTIATE_TEST_SUITE_P(Needs, SatietyDecayTest,
                         ::testing::Values(DecayCase{"Full", 1.0f, 300, 294.5f, 1.0f},
                                           DecayCase{"Thirsty", 0.0f, 300, 289, 1.0f},
                                           DecayCase{"AlmostEmpty", 1.0f, 3, 0, 0.96f},
                                           DecayCase{"Starving", 1.0f, 0, 0, 0.96f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerNeedsTest, HydrationRunsOutOverTheThirstInterval) {
    pm->SetHydration(1);
    Step(60 * 60 + 30);  // a little over one minute of a five-minute thirst
    EXPECT_NEAR(pm->CurHydration(), 0.8f, 2e-3f);
    EXPECT_EQ(pm->CurHydrationPartsCount(), 4);
}

// A pond on the layer "Water", in the eater's reach; thirst is held still.
Water* PondInReach(PlayerEater* eater, PlayerManager* pm, int waterLayer) {
    pm->thirstInterval = 1e9f;
    eng::GameObject* pond = eng::GameObject::Create("Pond");
    pond->SetLayer(waterLayer);
    auto* col = pond->AddComponent<eng::SphereCollider>();
    col->isTrigger = true;
    pond->transform()->SetPosition({0, 0.5f, 3});
    auto* water = pond->AddComponent<Water>();
    eater->OnTriggerEnter(col);
    return water;
}

// Drinking refills whole missing portions, one per 0.4 s.
struct DrinkCase {
    const char* name;
    float hydration;
    bool canDrink;
    int frames;  // frames of 1/60 s run after the start
    float hydrationAfter;
    float satietyGain;  // from the water's 10 % of 300, a fifth per portion
};

class DrinkTest : public PlayerNeedsTest, public ::testing::WithParamInterface<DrinkCase> {};

TEST_P(DrinkTest, PortionsAreRefilledWhole) {
    const DrinkCase& c = GetParam();
    PondInReach(eater, pm, Layer("Water"))->satietyPerDrink = 10;
    pm->SetHydration(c.hydration);
    eater->SetCurSatiety(100);
    ASSERT_EQ(eater->TryDrink(), c.canDrink);
    Step(c.frames);
    EXPECT_NEAR(pm->CurHydration(), c.hydrationAfter, 1e-5f);
    EXPECT_NEAR(eater->CurSatiety(), 100 + c.satietyGain, 1e-3f);
    EXPECT_FALSE(eater->IsDrinking());
}

INSTANTIATE_TEST_SUITE_P(Portions, DrinkTest,
                         ::testing::Values(DrinkCase{"FiveCountedAt085", 0.85f, false, 0, 0.85f, 0},
                                           DrinkCase{"OnePortionAt08", 0.8f, true, 30, 1.0f, 6},
                                           DrinkCase{"TwoPortionsFromHalf", 0.5f, true, 54, 1.0f,
                                                     12},
                                           DrinkCase{"AllFromEmpty", 0.0f, true, 130, 1.0f, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// The drinking's progress is the physics time passed since the start over the drink's duration:
// 0 at the start, each portion completed in the step in which its 0.4 s have passed, the
// midpoint raised at half the time, and the progress at 1 only in the step the drinking ends.
struct DrinkTimingCase {
    const char* name;
    float hydration;
    int portions;
};

class DrinkTimingTest : public PlayerNeedsTest,
                        public ::testing::WithParamInterface<DrinkTimingCase> {};

TEST_P(DrinkTimingTest, ProgressFollowsThePhysicsTimePassed) {
    const DrinkTimingCase& c = GetParam();
    PondInReach(eater, pm, Layer("Water"));
    pm->SetHydration(c.hydration);
    float midpointAt = -1;
    const double start = eng::Time::fixedTime();
    eng::Connection midpoint = eater->DrinkingMidpointReached.Connect(
        [&] { midpointAt = static_cast<float>(eng::Time::fixedTime() - start); });
    const float duration = 0.4f * static_cast<float>(c.portions);
    ASSERT_TRUE(eater->TryDrink());
    EXPECT_FLOAT_EQ(eater->CurDrinkDuration(), duration);
    EXPECT_FLOAT_EQ(eater->CurDrinkProgress01(), 0);
    int portionsSeen = 0;
    while (eater->IsDrinking()) {
        Step(1);
        const float passed = static_cast<float>(eng::Time::fixedTime() - start);
        ASSERT_LE(passed, duration + 1e-4f) << "the drinking outlasts its duration";
        EXPECT_NEAR(eater->CurDrinkProgress01(), passed / duration, 1e-4f);
        EXPECT_EQ(eater->IsDrinking(), passed < duration - 1e-4f);
        const int portionsDone = pm->CurHydrationPartsCount() - (5 - c.portions);
        if (portionsDone != portionsSeen) {
            EXPECT_NEAR(passed, 0.4f * static_cast<float>(portionsDone), 1e-4f);
            portionsSeen = portionsDone;
        }
    }
    EXPECT_EQ(portionsSeen, c.portions);
    EXPECT_NEAR(midpointAt, duration / 2, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Portions, DrinkTimingTest,
                         ::testing::Values(DrinkTimingCase{"OnePortion", 0.8f, 1},
                                           DrinkTimingCase{"TwoPortions", 0.5f, 2},
                                           DrinkTimingCase{"AllFive", 0.0f, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerNeedsTest, UndoingADrinkKeepsThePortionsAlreadyDrunk) {
    pm->thirstInterval = 1e9f;
    eng::GameObject* pond = eng::GameObject::Create("Pond");
    pond->SetLayer(Layer("Water"));
    auto* col = pond->AddComponent<eng::SphereCollider>();
    pond->AddComponent<Water>();
    eater->OnTriggerEnter(col);
    pm->SetHydration(0);
    ASSERT_TRUE(eater->TryDrink());
    Step(78);  // 1.3 s: three portions of 0.4 s, into the fourth
    ASSERT_TRUE(eater->TryUndoDrink());
    Step(2);
    EXPECT_NEAR(pm->CurHydration(), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(eater->CurDrinkProgress01(), 0);
}

}  // namespace
}  // namespace player_test
