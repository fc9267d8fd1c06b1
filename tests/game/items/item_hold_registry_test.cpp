/*
 * Tests the registry that records which holder has which item. The registry is reached through
 * static calls, so the tests share one table and watch it through the HoldStateChanged event,
 * which the fixture logs in order. Items must be spawned and active before they can be taken. They
 * leave the table by release, by despawning, by a scene transition or by being destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/contracts/contract.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"
#include "tests/game/items/items_fixture.hpp"

namespace {

class HoldRegistryTest : public ItemsTest {
  protected:
    // Both items are handed out before the subscription is made, so the log starts with the first
    // hold a test makes.
    void SetUp() override {
        ItemsTest::SetUp();
        berry = Spawned(MakeItem("Berry"));
        corn = Spawned(MakeItem("Corn", ItemType::Corn));
        changes =
            ItemHoldRegistry::HoldStateChanged().Connect([this](Item* i) { raised.push_back(i); });
    }
    Item* berry = nullptr;
    Item* corn = nullptr;
    TestHolder mouse, follower;
    std::vector<Item*> raised;
    eng::Connection changes;
};

TEST_F(HoldRegistryTest, AnItemHasOneHolderAtATime) {
    EXPECT_TRUE(ItemHoldRegistry::TryHold(berry, &mouse));
    EXPECT_TRUE(ItemHoldRegistry::TryHold(berry, &mouse));  // again: true, nothing raised
    EXPECT_EQ(raised, std::vector<Item*>{berry});
    EXPECT_FALSE(ItemHoldRegistry::TryHold(berry, &follower));
    EXPECT_EQ(ItemHoldRegistry::GetCurHolder(berry), &mouse);
    // CanHold depends on who asks: the current holder still gets true, while another holder or
    // null gets false.
    EXPECT_FALSE(ItemHoldRegistry::CanHold(berry, &follower));
    EXPECT_TRUE(ItemHoldRegistry::CanHold(berry, &mouse));
    EXPECT_FALSE(ItemHoldRegistry::CanHold(berry, nullptr));
    EXPECT_FALSE(ItemHoldRegistry::TryHold(nullptr, &mouse));
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(HoldRegistryTest, AnItemOutOfItsPoolCannotBeHeld) {
    Item* stored = MakeItem("Stored");  // never handed out
    EXPECT_FALSE(ItemHoldRegistry::TryHold(stored, &mouse));
    ItemHoldRegistry::TryHold(corn, &mouse);
    corn->Despawn();  // going back to the pool releases it
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(corn));
    EXPECT_FALSE(ItemHoldRegistry::TryHold(corn, &mouse));
    Spawned(berry);
    // Being spawned is not enough, since an item whose game object is inactive is refused too.
    berry->gameObject()->SetActive(false);
    EXPECT_FALSE(ItemHoldRegistry::TryHold(berry, &mouse));
}

TEST_F(HoldRegistryTest, AForeignReleaseIsRefusedAndLogged) {
    ItemHoldRegistry::TryHold(berry, &mouse);
    eng::LogCapture log;
    ItemHoldRegistry::Release(berry, &follower);
    // Both test holders carry the same name, so the text alone cannot tell them apart; the pointer
    // check that follows shows that the mouse kept the item.
    EXPECT_TRUE(
        log.Contains("ItemHoldRegistry.Release: item 'Berry' is held by 'holder', but "
                     "'holder' tried to release it.",
                     eng::LogType::Error));
    EXPECT_EQ(ItemHoldRegistry::GetCurHolder(berry), &mouse);
    ItemHoldRegistry::Release(berry, &mouse);
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(berry));
    // One event for the hold and one for the proper release; the refused release raised none.
    EXPECT_EQ(raised, (std::vector<Item*>{berry, berry}));
}

TEST_F(HoldRegistryTest, ReleasingAllWalksACopyAndForgetsTheHolder) {
    ItemHoldRegistry::TryHold(berry, &mouse);
    ItemHoldRegistry::TryHold(corn, &mouse);
    raised.clear();
    // A listener that takes the other item for the follower while the mouse lets go.
    auto grab = ItemHoldRegistry::HoldStateChanged().Connect([&](Item* i) {
        // The nested TryHold raises the event again for the berry, but by then the follower
        // already holds it, so the second call returns true without raising and the recursion
        // ends.
        if (i == berry) ItemHoldRegistry::TryHold(berry, &follower);
    });
    ItemHoldRegistry::ReleaseAll(&mouse);
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(corn));
    // Releasing all for the mouse must not take away an item that another holder picked up during
    // the release.
    EXPECT_EQ(ItemHoldRegistry::GetCurHolder(berry), &follower);
    raised.clear();
    ItemHoldRegistry::ReleaseAll(&mouse);  // holds nothing any more
    EXPECT_TRUE(raised.empty());
    std::vector<Item*> held;
    ItemHoldRegistry::FillHeldItems(held);
    EXPECT_EQ(held, std::vector<Item*>{berry});
}

TEST_F(HoldRegistryTest, ASceneTransitionReleasesEverything) {
    // The registry is bound as the IHeldItems contract before the transition starts; the
    // coordinator is never handed it directly.
    ScopedContract<IHeldItems> bound(ItemHoldRegistry::AsHeldItems());
    ItemHoldRegistry::TryHold(berry, &mouse);
    ItemHoldRegistry::TryHold(corn, &follower);
    auto* coordinator =
        eng::GameObject::Create("Coordinator")->AddComponent<SceneTransitionCoordinator>();
    // Drops the two hold events, so the count of two below covers the releases alone.
    raised.clear();
    ASSERT_TRUE(coordinator->TryStartTransition(SceneTransitionCoordinator::TransitionOptions{}));
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(berry));
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(corn));
    EXPECT_EQ(raised.size(), 2u);
    raised.clear();
    ItemHoldRegistry::ReleaseAll();  // an empty registry raises nothing
    EXPECT_TRUE(raised.empty());
}

TEST_F(HoldRegistryTest, ADestroyedItemLeavesItsHoldersHands) {
    ItemHoldRegistry::TryHold(berry, &mouse);
    // The item is destroyed at once and its pointer may no longer be used, so the test reads the
    // list of held items instead of asking about the berry.
    eng::Object::DestroyImmediate(berry->gameObject());
    std::vector<Item*> held;
    ItemHoldRegistry::FillHeldItems(held);
    EXPECT_TRUE(held.empty());
}

}  // namespace
