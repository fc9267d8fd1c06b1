#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/box_collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/player/ruinable_item.hpp"
#include "tests/game/family/follower_world_fixture.hpp"

namespace {

using family_testing::CountingFollower;
using family_testing::FollowerWorldTest;
using State = FamilyFollower::FollowerState;
using Spot = FamilyDrinkPositionResolver::DrinkPosition;

bool IsFree(const FamilyFollower* f) {
    return f->State() == State::FOLLOWING || f->State() == State::IDLE;
}

// The cells of the formation whose point lies inside the box [lo, hi] on the ground plane.
int CellsInside(PlayerEscortPosDistributor* escort, eng::Vec3 lo, eng::Vec3 hi) {
    std::vector<eng::Vec3> cells;
    escort->GetFollowPositions(cells);
    int n = 0;
    for (const eng::Vec3& c : cells)
        n += c.x > lo.x && c.x < hi.x && c.z > lo.z && c.z < hi.z ? 1 : 0;
    return n;
}

using DrinkSpotsTest = FollowerWorldTest;

// A pond on the player's right: only the cells over it give spots, every spot lies over it and
// no two followers share one.
TEST_F(DrinkSpotsTest, OnlyCellsOverThisWaterGiveSpotsAndNoTwoShareOne) {
    Water* pond = MakeWater({2, 0.2f, 0}, {3, 0.6f, 3.2f});
    const int over = CellsInside(escort, {0.5f, 0, -1.6f}, {3.5f, 0, 1.6f});
    ASSERT_GT(over, 3);
    std::vector<FamilyFollower*> followers = {Follower("A"), Follower("B"), Follower("C")};
    std::vector<Spot> spots;
    ASSERT_EQ(resolver->GetDrinkPositions(pond, followers, spots), 3);
    std::set<std::pair<float, float>> distinct;
    for (size_t i = 0; i < spots.size(); ++i) {
        EXPECT_EQ(spots[i].follower, followers[i]);
        EXPECT_GT(spots[i].position.x, 0.5f);
        EXPECT_LT(spots[i].position.x, 3.5f);
        distinct.insert({spots[i].position.x, spots[i].position.z});
    }
    EXPECT_EQ(distinct.size(), 3u);
    // More followers than spots: the ones at the end of the list get none.
    std::vector<FamilyFollower*> crowd(static_cast<size_t>(over + 2), followers[0]);
    crowd.back() = followers[2];
    EXPECT_EQ(resolver->GetDrinkPositions(pond, crowd, spots), over);
    EXPECT_EQ(spots.back().follower, followers[0]);
}

// Whatever the ray meets first above the pond hides it: another water, a solid cover. Each row
// covers the pond's outer column of cells (x 2.5 to 3.5).
TEST_F(DrinkSpotsTest, AnotherWaterOrACoverAboveHidesThePond) {
    Water* pond = MakeWater({2, 0.2f, 0}, {3, 0.6f, 3.2f});
    const int all = CellsInside(escort, {0.5f, 0, -1.6f}, {3.5f, 0, 1.6f});
    const int covered = CellsInside(escort, {2.5f, 0, -1.6f}, {3.5f, 0, 1.6f});
    ASSERT_GT(covered, 0);
    struct Case {
        const char* name;
        std::function<void()> cover;
        int expected;
    };
    const std::vector<Case> cases = {
        {"nothing above", [] {}, all},
        {"another water above",
         [&] {
             MakeWater({3, 1.5f, 0}, {1, 0.4f, 3.2f}, "Puddle");
         },
         all - covered},
        {"a solid cover above",
         [&] {
             MakeCover({3, 1.5f, 0}, {1, 0.4f, 3.2f});
         },
         all - covered},
    };
    CountingFollower* f = Follower();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.cover();
        std::vector<FamilyFollower*> crowd(20, f);
        std::vector<Spot> spots;
        EXPECT_EQ(resolver->GetDrinkPositions(pond, crowd, spots), c.expected);
        for (auto* go : eng::FindObjectsOfType<eng::BoxCollider>())
            if (go->gameObject()->GetName() != "Water") go->gameObject()->SetActive(false);
        eng::Physics::SyncTransforms();
    }
}

TEST_F(DrinkSpotsTest, NoWaterOrNoFollowersGiveNothing) {
    Water* pond = MakeWater({2, 0.2f, 0}, {3, 0.6f, 3.2f});
    std::vector<Spot> spots = {Spot{}};
    EXPECT_EQ(resolver->GetDrinkPositions(nullptr, {Follower()}, spots), 0);
    EXPECT_TRUE(spots.empty());
    EXPECT_EQ(resolver->GetDrinkPositions(pond, {}, spots), 0);
    Water* far = MakeWater({30, 0.2f, 30}, {2, 0.6f, 2}, "FarPond");
    EXPECT_EQ(resolver->GetDrinkPositions(far, {Follower("B")}, spots), 0);
}

using FollowerTaskTest = FollowerWorldTest;

// A whole drink runs the hook once and frees the follower; one cut short by a relocation runs
// none; a drinking follower takes no other task.
TEST_F(FollowerTaskTest, OnlyAWholeDrinkCountsAndOnlyOnce) {
    Water* pond = MakeWater({2, 0.2f, 0}, {3, 0.6f, 3.2f});
    CountingFollower* f = Follower();
    ASSERT_FALSE(f->TryDrink(nullptr, {}));
    ASSERT_TRUE(f->TryDrink(pond, {2, 0, 0}));
    EXPECT_EQ(f->State(), State::DRINKING);
    EXPECT_FALSE(f->CanDrink());
    EXPECT_FALSE(f->TryDrink(pond, {2, 0, 0}));
    ASSERT_TRUE(StepUntil([&] { return IsFree(f); }, 6));
    ASSERT_EQ(f->drank.size(), 1u);
    EXPECT_EQ(f->drank[0], pond);
    Frames(120);
    EXPECT_EQ(f->drank.size(), 1u);

    ASSERT_TRUE(f->TryDrink(pond, {2, 0, 0}));
    Frames(60);
    ASSERT_EQ(f->State(), State::DRINKING);
    ASSERT_TRUE(f->TryRelocateToFollowPos());
    Frames(240);
    EXPECT_EQ(f->drank.size(), 1u);
    EXPECT_EQ(f->TargetWater(), nullptr);
}

class RuinTest : public FollowerWorldTest {
  protected:
    RuinItem* MakeRuinItem(eng::Vec3 at) {
        auto* go = eng::GameObject::Create("Twigs");
        go->transform()->SetPosition(at);
        auto* col = go->AddComponent<eng::BoxCollider>();
        col->size = {0.4f, 0.4f, 0.4f};
        auto* item = go->AddComponent<RuinItem>();
        item->Col = col;
        item->ruinedUnspawnInterval = 60;
        return item;
    }
};

// Called away while the object's own gnawing still runs, the follower undoes it: intact, its
// collider on, no hook. A whole ruin runs the hook once.
TEST_F(RuinTest, ARuinInProgressIsUndoneWhenCalledAway) {
    CountingFollower* f = Follower();
    RuinItem* item = MakeRuinItem({0, 0.2f, 3});
    ASSERT_TRUE(f->TryRuin(item));
    EXPECT_FALSE(f->CanRuin());
    Frames(30);
    ASSERT_TRUE(item->IsBeingRuined());
    ASSERT_TRUE(f->TryRelocateToFollowPos());
    Frames(180);
    EXPECT_FALSE(item->isRuined());
    EXPECT_TRUE(item->Col->enabled());
    EXPECT_EQ(f->ruined, 0);

    ASSERT_TRUE(f->TryRuin(item));
    ASSERT_TRUE(StepUntil([&] { return IsFree(f); }, 8));
    EXPECT_TRUE(item->isRuined());
    EXPECT_EQ(f->ruined, 1);
}

// The object's gnawing runs from the request; when it has completed while the follower was
// still on its way, calling the follower away leaves the object ruined, as it looks.
TEST_F(RuinTest, ACompletedRuinStaysRuinedWhenTheFollowerIsCalledAway) {
    CountingFollower* f = Follower();
    RuinItem* item = MakeRuinItem({0, 0.2f, 25});
    ASSERT_TRUE(f->TryRuin(item));
    ASSERT_TRUE(StepUntil([&] { return item->isRuined(); }, 3));
    ASSERT_EQ(f->State(), State::RUINING);
    ASSERT_TRUE(f->TryRelocateToFollowPos());
    Frames(30);
    EXPECT_TRUE(item->isRuined());
    EXPECT_EQ(f->ruined, 1);
}

// Coming to the player: the end action runs once the follower stands within reach, and also
// when another order takes it away first.
TEST_F(FollowerTaskTest, ACallEndsWithItsActionOnce) {
    CountingFollower* f = Follower();
    f->TryRelocateToFollowPos();
    player->transform()->SetPosition({0, 0, 8});
    int ended = 0;
    ASSERT_TRUE(f->TryCall([&] { ++ended; }));
    EXPECT_EQ(f->State(), State::CALLING);
    ASSERT_TRUE(StepUntil([&] { return ended > 0; }, 6));
    const eng::Vec3 p = f->transform()->position();
    EXPECT_LT((eng::Vec3{p.x, 0, p.z} - eng::Vec3{0, 0, 8}).Length(), 1.5f + 0.6f);
    Frames(60);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(IsFree(f));

    player->transform()->SetPosition({0, 0, -12});
    ASSERT_TRUE(f->TryCall([&] { ++ended; }));
    Frames(6);
    f->StopCombat();
    EXPECT_EQ(ended, 2);
}

}  // namespace
