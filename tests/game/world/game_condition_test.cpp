/*
 * Checks how build conditions are compared with the player's level and the stored resources, and
 * how a list of them is paid. The fixture fills the storage and hands the checker a callback for
 * the level, so a condition reads live values when it is checked. Payment goes through the same
 * checker and then spends from the same manager, which records each spend in `spent`.
 */
#include <gtest/gtest.h>

#include "tests/game/world/holes_fixture.hpp"

namespace holes_testing {
namespace {

using BCT = BuildConditionType;

class GameConditionTest : public HolesTest {
  protected:
    void SetUp() override {
        HolesTest::SetUp();
        Init({{ItemType::Corn, 0, 100}, {ItemType::Hay, 3, 10}, {ItemType::Branch, 1, 10}});
        // The callback reads the member through `this`, so the checker sees its current value and
        // not a copy taken here.
        holes->gameConditionChecker.SetLevelSource([this] { return level; });
    }
    bool Check(BCT type, int value) const {
        return holes->gameConditionChecker.CheckCondition({type, value});
    }
    int level = 5;
};

TEST_F(GameConditionTest, EachKindComparesWithItsOwnCount) {
    holes->extraFoodPoints = 50;  // no food in the heaps: extra points count as food
    struct Case {
        BCT type;
        int value;
        bool expected;
    } cases[] = {
        {BCT::Level, 5, true},  {BCT::Level, 6, false},  {BCT::Food, 40, true},
        {BCT::Food, 50, true},  {BCT::Food, 51, false},  {BCT::Hay, 3, true},
        {BCT::Hay, 4, false},  // the hay count, not the food
        {BCT::Branch, 1, true}, {BCT::Branch, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.type, c.value), c.expected) << static_cast<int>(c.type) << " " << c.value;
    EXPECT_EQ(holes->gameConditionChecker.GetCurValue(BCT::Food), 50);
    EXPECT_EQ(holes->gameConditionChecker.GetCurValue(BCT::Level), 5);
    EXPECT_EQ(holes->gameConditionChecker.GetCurValue(BCT::Hay), 3);
}

TEST_F(GameConditionTest, PayingSkipsTheLevelAndAnEmptyListIsMetByAnything) {
    holes->extraFoodPoints = 10;
    // The price fits exactly: Hay goes from 3 to 1 and food from 10 to 0. The level is only a
    // threshold, so three conditions leave two entries in `spent`.
    const GameConditionList price = {{{BCT::Level, 5}, {BCT::Hay, 2}, {BCT::Food, 10}}};
    EXPECT_TRUE(GameConditionPayment::CanPay({}, holes->gameConditionChecker));
    EXPECT_TRUE(GameConditionPayment::TryPay({}, *holes, ResourceSpentReason::ChildCreation));
    EXPECT_TRUE(spent.empty());
    EXPECT_TRUE(GameConditionPayment::TryPay(price, *holes, ResourceSpentReason::ChildCreation));
    EXPECT_EQ(level, 5);
    EXPECT_EQ(holes->GetResourceCount(ItemType::Hay), 1);
    EXPECT_EQ(holes->extraFoodPoints, 0);
    ASSERT_EQ(spent.size(), 2u);
    EXPECT_EQ(spent[0].reason, ResourceSpentReason::ChildCreation);
    // The same price again cannot be paid: nothing moves.
    EXPECT_FALSE(GameConditionPayment::TryPay(price, *holes, ResourceSpentReason::ChildCreation));
    // One Hay is left where two are needed, and no food where 10 is needed. The Hay count must not
    // drop even though Hay stands before Food in the list.
    EXPECT_EQ(holes->GetResourceCount(ItemType::Hay), 1);
    EXPECT_EQ(spent.size(), 2u);
}

// Without a player manager the level reads as 0: a level condition fails, nothing crashes.
TEST_F(GameConditionTest, WithoutAPlayerTheLevelIsZero) {
    holes->gameConditionChecker.SetLevelSource({});
    EXPECT_EQ(holes->gameConditionChecker.GetCurValue(BCT::Level), 0);
    EXPECT_FALSE(Check(BCT::Level, 1));
    EXPECT_TRUE(Check(BCT::Level, 0));
}

}  // namespace
}  // namespace holes_testing
