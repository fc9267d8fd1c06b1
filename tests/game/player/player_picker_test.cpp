/*
 * Checks which items the carrier offers, and how a carried item leaves it: dropped, deposited or
 * eaten. Items come into reach through the fixture's Reach, TryPick takes one, and each way out is
 * checked through PickedItem and, for deposits and eating, through the result that ItemReleased
 * reports. A refused drop or deposit must leave the item in the carrier's hands.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/player/player_needs_fixture.hpp"

namespace player_test {
namespace {

// A storage that takes items while it has room.
class FakeStorage : public eng::Component, public IStorage {
  public:
    int room = 0;
    // The room is counted down when an item is accepted and not on a refusal, so it stops at zero.
    bool TryDeposit(Item*) override { return room > 0 && room-- > 0; }
};

TEST_F(PlayerNeedsTest, AColliderOnAnotherLayerIsNeverOffered) {
    Item* item = MakeItem<Item>("Stick", ItemType::Branch, {1.5f, 0.5f, 0});
    // The stick is pickable in every other way; moving it off the item layer after creation is
    // what keeps it out.
    item->gameObject()->SetLayer(Layer("AI"));
    Reach(item);
    EXPECT_FALSE(picker->HaveNearItems());
    EXPECT_FALSE(picker->TryPick());
}

TEST_F(PlayerNeedsTest, AFilterTakesTheFirstMatchInListOrderNotTheNearest) {
    Item* far = MakeItem<Item>("FarStick", ItemType::Branch, {3, 0.5f, 0});
    Item* nearOne = MakeItem<Item>("NearStick", ItemType::Branch, {1.2f, 0.5f, 0});
    // The order of these two calls is the list order. The far stick comes first, so a filter that
    // both sticks pass returns it, while the unfiltered choice goes by distance from the mouse at
    // x = 0.
    Reach(far);
    Reach(nearOne);
    EXPECT_EQ(picker->GetItemToPick(), nearOne);
    EXPECT_EQ(picker->GetItemToPick([](Item* i) { return i->Type() == ItemType::Branch; }), far);
}

TEST_F(PlayerNeedsTest, ADropOnASlopeFollowsTheInclineRule) {
    struct Case {
        bool canDropInclined;
        float degrees;
        bool dropped;
    };
    // The limit lies between 5 and 15 degrees, and canDropInclined lifts it for the steeper case.
    for (const Case c : {Case{false, 15, false}, Case{false, 5, true}, Case{true, 15, true}}) {
        eng::GameObject* go = eng::GameObject::Create("Carrier");
        // The carrier itself is tilted, so no sloping ground is needed.
        go->transform()->SetRotation(eng::Quat::AngleAxis(c.degrees, eng::Vec3::Right()));
        auto* p = go->AddComponent<PlayerPicker>();
        p->canDropInclined = c.canDropInclined;
        p->Init();
        Item* item = MakeItem<Item>("Stick", ItemType::Branch, {1.5f, 0.5f, 0});
        // Goes to this carrier alone. Reach would report the stick to the fixture's own carrier
        // and eater too.
        p->OnTriggerEnter(item->col.Get());
        ASSERT_TRUE(p->TryPick());
        EXPECT_EQ(p->TryDrop(), c.dropped) << c.degrees << " degrees";
        EXPECT_EQ(p->IsItemPicked(), !c.dropped);
    }
}

TEST_F(PlayerNeedsTest, ARefusedDepositKeepsTheItemCarried) {
    auto* storage = eng::GameObject::Create("Storage")->AddComponent<FakeStorage>();
    Item* stick = MakeItem<Item>("Stick", ItemType::Branch, {1.5f, 0.5f, 0});
    Reach(stick);
    ASSERT_TRUE(picker->TryPick());
    EXPECT_FALSE(picker->TryDropInStorageSoft(storage));
    EXPECT_EQ(picker->PickedItem(), stick);
    storage->room = 1;
    std::vector<ItemReleaseResult> released;
    // Connected after the refusal, so the list holds the result of the accepted deposit alone.
    picker->connections +=
        picker->ItemReleased.Connect([&](Item*, ItemReleaseResult r) { released.push_back(r); });
    EXPECT_TRUE(picker->TryDropInStorageSoft(storage));
    EXPECT_EQ(picker->PickedItem(), nullptr);
    // The storage took the stick, so it is despawned and not left lying in the world.
    EXPECT_FALSE(stick->IsSpawned());
    EXPECT_EQ(released, std::vector<ItemReleaseResult>{ItemReleaseResult::Deposited});
}

TEST_F(PlayerNeedsTest, AnItemEatenWhileCarriedIsReleasedAsLostAndAnEatersDropIsIgnored) {
    std::vector<ItemReleaseResult> released;
    picker->connections +=
        picker->ItemReleased.Connect([&](Item*, ItemReleaseResult r) { released.push_back(r); });
    Food* berry = MakeFood("Berry", ItemType::Berry, {1.5f, 0.5f, 0}, 1, 10);
    Reach(berry);
    ASSERT_TRUE(picker->TryPick());
    // The berry is the carried item, yet a DROP event for it must not make the carrier let go.
    picker->OnItemEvent(ItemEventType::DROP, berry);
    EXPECT_EQ(picker->PickedItem(), berry);
    ASSERT_TRUE(eater->TryEat());
    EatToEnd();
    EXPECT_EQ(picker->PickedItem(), nullptr);
    // A single entry also proves that the DROP event released nothing earlier.
    EXPECT_EQ(released, std::vector<ItemReleaseResult>{ItemReleaseResult::Lost});
}

TEST_F(PlayerNeedsTest, ADroppedItemComesBackIntoReachOnlyOnALaterStay) {
    Item* stick = MakeItem<Item>("Stick", ItemType::Branch, {1.5f, 0.5f, 0});
    Reach(stick);
    ASSERT_TRUE(picker->TryPick());
    ASSERT_TRUE(picker->TryDrop());
    // The drop takes the stick out of reach although it has not left the trigger, so the same key
    // press cannot pick it up again. The next stay contact offers it once more.
    EXPECT_FALSE(picker->HaveNearItems());
    picker->OnTriggerStay(stick->col.Get());
    EXPECT_TRUE(picker->HaveNearItems());
}

}  // namespace
}  // namespace player_test
