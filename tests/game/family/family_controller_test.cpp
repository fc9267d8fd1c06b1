#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/physics/sphere_collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/family/family_followers.hpp"
#include "game/family/family_spawner.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/items/item.hpp"
#include "game/player/player_picker.hpp"
#include "tests/game/family/follower_world_fixture.hpp"

namespace {

using family_testing::FollowerWorldTest;

// The player's controller with a picker, and a spouse and a child announced by the scene's
// family spawner.
class ControllerTest : public FollowerWorldTest {
  protected:
    void SetUp() override {
        FollowerWorldTest::SetUp();
        picker = player->AddComponent<PlayerPicker>();
        health = player->AddComponent<DamageTaker>();
        health->maxHealth = health->curHealth = 10;
        controller = player->AddComponent<PlayerFamilyController>();
        spawner = eng::GameObject::Create("FamilySpawner")->AddComponent<FamilySpawner>();
        controller->Init();
        connections += controller->PickedItemsChanged.Connect([this] { ++changes; });
        wife = Make<WifeFollower>("Wife");
        spawner->WifeSpawned.Emit(wife);
        child = Make<ChildFollower>("Child");
        spawner->ChildSpawned.Emit(0, child);
    }
    void TearDown() override {
        connections.Clear();
        FollowerWorldTest::TearDown();
    }
    template <class T>
    T* Make(const std::string& name) {
        auto* go = eng::GameObject::Create(name);
        go->AddComponent<eng::NavMeshAgent>()->radius = 0.3f;
        auto* f = go->AddComponent<T>();
        f->Initialize();
        EXPECT_TRUE(f->TryRelocateToFollowPos());
        return f;
    }
    Item* MakeItem(const std::string& name, eng::Vec3 at) {
        auto* go = eng::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<eng::SphereCollider>()->radius = 0.15f;
        auto* item = go->AddComponent<Item>();
        item->Setup([](Item*) {}, false);
        return item;
    }
    std::vector<std::pair<Item*, IItemHolder*>> Entries() const {
        std::vector<std::pair<Item*, IItemHolder*>> out;
        for (const auto& e : controller->PickedItems())
            out.emplace_back(e.item, e.holder);
        return out;
    }

    PlayerPicker* picker = nullptr;
    DamageTaker* health = nullptr;
    PlayerFamilyController* controller = nullptr;
    FamilySpawner* spawner = nullptr;
    WifeFollower* wife = nullptr;
    ChildFollower* child = nullptr;
    eng::ConnectionList connections;
    int changes = 0;
};

// The nearest free follower carries; at equal distance the spouse, and a follower already
// busy with an item is passed over.
TEST_F(ControllerTest, TheNearestFreeFollowerCarriesTheSpouseOnATie) {
    wife->Agent()->Warp({-2, 0, 0});
    child->Agent()->Warp({2, 0, 0});
    Item* middle = MakeItem("Middle", {0, 0.15f, 3});
    EXPECT_EQ(controller->GetCarryFollower(middle), wife);
    Item* right = MakeItem("Right", {2, 0.15f, 2});
    EXPECT_EQ(controller->GetCarryFollower(right), child);
    ASSERT_TRUE(child->TryStartCarry(right));
    EXPECT_EQ(controller->GetCarryFollower(right), wife);
    EXPECT_EQ(controller->GetCarryFollower(nullptr), nullptr);
    EXPECT_EQ(controller->CarryChildFollowerCount(), 1);
}

// One entry per holder: a follower's pick adds it, its release removes it; the player's pick
// stands beside it; dropping a pair that is not held fails and forgets it.
TEST_F(ControllerTest, TheRegistryHoldsOneEntryPerHolder) {
    Item* twig = MakeItem("Twig", {1, 0.15f, 2});
    ASSERT_TRUE(wife->TryStartCarry(twig));
    ASSERT_TRUE(StepUntil([&] { return wife->HasItemInPickSlot(); }, 6));
    EXPECT_EQ(Entries(), (std::vector<std::pair<Item*, IItemHolder*>>{{twig, wife}}));
    EXPECT_EQ(changes, 1);
    Item* cone = MakeItem("Cone", {0, 0.15f, 0});
    picker->ItemPicked.Emit(cone);
    EXPECT_EQ(Entries(), (std::vector<std::pair<Item*, IItemHolder*>>{{twig, wife},
                                                                      {cone, picker->Holder()}}));
    // The picker does not hold the cone: the drop fails and forgets the pair.
    EXPECT_FALSE(controller->TryDropPickedItem(cone, picker->Holder()));
    EXPECT_EQ(Entries(), (std::vector<std::pair<Item*, IItemHolder*>>{{twig, wife}}));
    EXPECT_FALSE(controller->TryDropPickedItem(twig, child));
    EXPECT_FALSE(controller->TryDropPickedItem(nullptr, wife));
    EXPECT_TRUE(controller->TryDropPickedItem(twig, wife));
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(wife->HasCarriedItem());
    EXPECT_FALSE(twig->IsPicked);
}

// The most recent carrier drops first; a follower that left the family is skipped.
TEST_F(ControllerTest, TheLastCarrierDropsFirst) {
    Item* a = MakeItem("A", {-1, 0.15f, 2});
    Item* b = MakeItem("B", {1, 0.15f, 2});
    ASSERT_TRUE(wife->TryStartCarry(a));
    ASSERT_TRUE(StepUntil([&] { return wife->HasItemInPickSlot(); }, 6));
    ASSERT_TRUE(child->TryStartCarry(b));
    ASSERT_TRUE(StepUntil([&] { return child->HasItemInPickSlot(); }, 6));
    ASSERT_TRUE(controller->TryDropLastCarriedItem());
    EXPECT_FALSE(child->HasCarriedItem());
    EXPECT_TRUE(wife->HasCarriedItem());
    child->PrepareForDestroy();
    spawner->ChildDespawned.Emit(0, child);
    ASSERT_TRUE(controller->TryDropLastCarriedItem());
    EXPECT_FALSE(wife->HasCarriedItem());
    EXPECT_FALSE(controller->TryDropLastCarriedItem());
}

// The player's death makes every follower let go of what it carries or walks to.
TEST_F(ControllerTest, ThePlayersDeathReleasesEveryCarry) {
    Item* a = MakeItem("A", {-1, 0.15f, 2});
    Item* b = MakeItem("B", {1, 0.15f, 9});
    ASSERT_TRUE(wife->TryStartCarry(a));
    ASSERT_TRUE(StepUntil([&] { return wife->HasItemInPickSlot(); }, 6));
    ASSERT_TRUE(child->TryStartCarry(b));
    health->TakeDamage(nullptr, 100, true);
    EXPECT_FALSE(wife->HasCarriedItem());
    EXPECT_FALSE(a->IsPicked);
    EXPECT_EQ(child->PickupTargetItem(), nullptr);
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(a));
    EXPECT_FALSE(ItemHoldRegistry::IsHeld(b));
    EXPECT_TRUE(Entries().empty());
}

}  // namespace
