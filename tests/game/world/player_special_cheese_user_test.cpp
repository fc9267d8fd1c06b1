/*
 * Drives the cheese pick-up by calling the user's trigger handler directly with the cheese's
 * collider, so no physics step or movement is needed. SetUp launches the places world first, then
 * puts the component under test on a fresh player and starts recording achievements. Each test
 * compares the hand-back count and the recorded events after one touch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/items/special_cheese.hpp"
#include "game/world/player_special_cheese_user.hpp"
#include "tests/game/world/places_fixture.hpp"

namespace places_testing {
namespace {

class CheeseUserTest : public PlacesTest {
  protected:
    void SetUp() override {
        PlacesTest::SetUp();
        Launch();
        user = MakePlayer()->AddComponent<PlayerSpecialCheeseUser>();
        achievements.clear();
        achievementConnection = Tolmek::Input::AchievementEvent().Connect(
            [this](AchievementType type, const AchievementEventArgs*) {
                achievements.push_back(type);
            });
    }
    SpecialCheese* MakeCheese(const char* layer = "SpecialCheese") {
        eng::Collider* trigger = Trigger("GoldCheese", {}, layer);
        auto* cheese = trigger->gameObject()->AddComponent<SpecialCheese>();
        // This callback only counts, so `returned` tells how often the cheese was handed back: 1
        // after a pick, 0 when the touch was ignored.
        cheese->Setup([this](SpecialCheese*) { ++returned; });
        return cheese;
    }
    PlayerSpecialCheeseUser* user = nullptr;
    int returned = 0;
    std::vector<AchievementType> achievements;
    eng::Connection achievementConnection;
};

// The cheese is handed back before the effect and the rewards; its experience still counts.
TEST_F(CheeseUserTest, TouchingAGoldenCheesePicksItOnceWithItsExperience) {
    // Read before the touch, so the check is on the gain of 10 whatever experience the launch
    // left.
    const float exp = player->levelingData.curExp;
    SpecialCheese* cheese = MakeCheese();
    user->OnTriggerEnter(ColliderOf(cheese));
    EXPECT_EQ(returned, 1);
    EXPECT_FLOAT_EQ(player->levelingData.curExp, exp + 10);
    EXPECT_EQ(quests, std::vector<QuestEventType>{QuestEventType::GoldCheese});
    EXPECT_EQ(achievements, std::vector<AchievementType>{AchievementType::GoldCorn});
}

TEST_F(CheeseUserTest, OnlyCheesesOnTheirLayerArePicked) {
    SpecialCheese* cheese = MakeCheese("Item");
    user->OnTriggerEnter(ColliderOf(cheese));
    EXPECT_EQ(returned, 0);
    EXPECT_TRUE(quests.empty());
}

}  // namespace
}  // namespace places_testing
