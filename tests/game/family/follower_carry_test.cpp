#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/items/item.hpp"
#include "game/items/storage_access.hpp"
#include "game/player/player_picker.hpp"
#include "tests/game/family/follower_world_fixture.hpp"

namespace {

using family_testing::CountingFollower;
using family_testing::FollowerWorldTest;
using State = FamilyFollower::FollowerState;
using Result = ItemReleaseResult;

struct OtherHolder : IItemHolder {};

// A heap that takes items while `accepts` holds.
struct FakeStorage : IStorage {
    bool accepts = true;
    std::vector<Item*> taken;
    bool TryDeposit(Item* item) override {
        if (accepts) taken.push_back(item);
        return accepts;
    }
};

class CarryTest : public FollowerWorldTest {
  protected:
    void SetUp() override {
        FollowerWorldTest::SetUp();
        follower = Follower();
        connections += follower->CarriedItemPicked.Connect(
            [this](FamilyFollower&, Item* item) { log.push_back("picked " + Name(item)); });
        connections +=
            follower->CarriedItemReleased.Connect([this](FamilyFollower&, Item* item, Result r) {
                log.push_back("released " + Name(item) + " " + std::to_string(static_cast<int>(r)));
            });
    }
    void TearDown() override {
        connections.Clear();
        FollowerWorldTest::TearDown();
    }
    static std::string Name(Item* item) { return item ? item->gameObject()->GetName() : "-"; }

    Item* MakeItem(const std::string& name, eng::Vec3 at) {
        auto* go = eng::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<eng::SphereCollider>()->radius = 0.15f;
        auto* item = go->AddComponent<Item>();
        item->Setup([](Item*) {}, false);
        connections +=
            item->DestroyEvent.Connect([this](Item* i) { log.push_back("despawned " + Name(i)); });
        return item;
    }
    // The follower walks to the item and takes it into its mouth.
    void Carry(Item* item) {
        ASSERT_TRUE(follower->TryStartCarry(item));
        ASSERT_TRUE(StepUntil([&] { return follower->HasItemInPickSlot(); }, 6));
    }

  public:
    CountingFollower* follower = nullptr;
    std::vector<std::string> log;
    eng::ConnectionList connections;
};

// The item the follower owns is its own from the request on; a second request while one is
// targeted or carried is refused and leaves the other item free.
TEST_F(CarryTest, OneItemAtATimeOwnedFromTheRequest) {
    Item* twig = MakeItem("Twig", {1, 0.15f, 3});
    Item* cone = MakeItem("Cone", {-1, 0.15f, 3});
    ASSERT_TRUE(follower->TryStartCarry(twig));
    EXPECT_EQ(follower->State(), State::PICKING_ITEM);
    EXPECT_EQ(ItemHoldRegistry::GetCurHolder(twig), follower);
    EXPECT_FALSE(follower->TryStartCarry(cone));
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(cone));
    ASSERT_TRUE(StepUntil([&] { return follower->HasItemInPickSlot(); }, 6));
    EXPECT_EQ(follower->CarriedItem(), twig);
    EXPECT_TRUE(twig->IsPicked);
    EXPECT_EQ(follower->State(), State::FOLLOWING);
    EXPECT_FALSE(follower->TryStartCarry(cone));
    EXPECT_EQ(log, std::vector<std::string>{"picked Twig"});
}

// An item someone else holds, or that cannot be picked, is refused with the registry unchanged.
TEST_F(CarryTest, AnItemHeldElsewhereOrUnpickableIsRefused) {
    Item* held = MakeItem("Held", {1, 0.15f, 3});
    OtherHolder player;
    ASSERT_TRUE(ItemHoldRegistry::TryHold(held, &player));
    EXPECT_FALSE(follower->TryStartCarry(held));
    EXPECT_EQ(ItemHoldRegistry::GetCurHolder(held), &player);
    Item* heavy = MakeItem("Heavy", {1, 0.15f, 3});
    heavy->isPickable = false;
    EXPECT_FALSE(follower->TryStartCarry(heavy));
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(heavy));
    EXPECT_TRUE(follower->CanCarry());
}

// Each way an item leaves the follower, with the reason it reports.
TEST_F(CarryTest, EveryReleaseSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(CarryTest&, Item*)> release;
        std::vector<std::string> tail;
    };
    const std::vector<Case> cases = {
        {"dropped",
         [](CarryTest& t, Item*) { EXPECT_TRUE(t.follower->TryDropCarriedItem(true)); },
         {"released Item 0"}},
        {"despawned in its mouth",
         [](CarryTest&, Item* i) { i->Despawn(); },
         {"despawned Item", "released Item 2"}},
        {"taken by another holder",
         [](CarryTest& t, Item* i) {
             static OtherHolder thief;
             ItemHoldRegistry::Release(i);
             ItemHoldRegistry::TryHold(i, &thief);
             EXPECT_FALSE(t.follower->TryDropCarriedItem(true));
         },
         {"released Item 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Item* item = MakeItem("Item", {1, 0.15f, 3});
        Carry(item);
        c.release(*this, item);
        std::vector<std::string> expected = {"picked Item"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(log, expected);
        EXPECT_FALSE(follower->HasCarriedItem());
        EXPECT_FALSE(follower->HasItemInPickSlot());
        EXPECT_NE(ItemHoldRegistry::GetCurHolder(item), follower);
        item->gameObject()->SetActive(false);
    }
}

// A deposit reports `Deposited` before the item is despawned; a refused one leaves the item in
// the follower's mouth.
TEST_F(CarryTest, ADepositIsReportedBeforeTheItemGoes) {
    Item* twig = MakeItem("Twig", {1, 0.15f, 3});
    Carry(twig);
    FakeStorage heap;
    heap.accepts = false;
    EXPECT_FALSE(follower->TryDepositCarriedItem(&heap));
    EXPECT_TRUE(follower->HasItemInPickSlot());
    EXPECT_FALSE(follower->TryDepositCarriedItem(nullptr));
    heap.accepts = true;
    EXPECT_TRUE(follower->TrySoftDepositCarriedItem(&heap));
    EXPECT_EQ(log, (std::vector<std::string>{"picked Twig", "released Twig 1", "despawned Twig"}));
    EXPECT_EQ(heap.taken, std::vector<Item*>{twig});
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(twig));
}

// Put down without giving it up (as before a meal), the item stays the follower's; dropping
// it for good while the follower walks back to it frees the follower with `Dropped`.
TEST_F(CarryTest, AnItemPutDownIsStillOwnedUntilDroppedForGood) {
    Item* twig = MakeItem("Twig", {1, 0.15f, 3});
    Carry(twig);
    ASSERT_TRUE(follower->TryDropCarriedItem(false));
    EXPECT_FALSE(follower->HasItemInPickSlot());
    EXPECT_EQ(follower->CarriedItem(), twig);
    EXPECT_EQ(ItemHoldRegistry::GetCurHolder(twig), follower);
    player->transform()->SetPosition({0, 0, -6});
    Frames(120);
    EXPECT_TRUE(follower->TryRelocateToFollowPos());
    EXPECT_TRUE(follower->HasItemInPickSlot()) << "a relocation takes the item along";
    ASSERT_TRUE(follower->TryDropCarriedItem(false));
    EXPECT_FALSE(follower->TryStartCarry(twig));
    EXPECT_TRUE(follower->TryDropCarriedItem(true));
    EXPECT_EQ(log.back(), "released Twig 0");
    EXPECT_TRUE(follower->CanCarry());
}

}  // namespace

namespace {

// A pick slot scaled to nothing would give the carried item an endless size: it is an error
// naming the follower, and the item keeps its own picked scale.
TEST_F(CarryTest, ASlotWithoutSizeKeepsThePickedScale) {
    auto* mouth = eng::GameObject::Create("Mouth", player->transform());
    player->AddComponent<PlayerPicker>()->slotToPick = mouth->transform();
    auto* slot = eng::GameObject::Create("Slot", follower->transform());
    slot->transform()->SetLocalScale({0, 1, 1});
    follower->slotToPick = slot;
    std::vector<std::string> errors;
    const int id =
        eng::Log::AddCallback([&](const std::string& m, const std::string&, eng::LogType t) {
            if (t == eng::LogType::Error) errors.push_back(m);
        });
    Item* twig = MakeItem("Twig", {1, 0.15f, 3});
    Carry(twig);
    eng::Log::RemoveCallback(id);
    const eng::Vec3 s = twig->transform()->localScale();
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
    EXPECT_FLOAT_EQ(s.y, twig->PickedScale());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::string(FamilyFollower::kZeroSlotScale) + "Follower");
}

}  // namespace
