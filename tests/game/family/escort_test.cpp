#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/family/family_follower.hpp"
#include "game/family/player_escort_pos_distributor.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

class TestFollower : public FamilyFollower {
  public:
    const char* KindName() const override { return "test"; }
};

using Distributor = PlayerEscortPosDistributor;

class EscortTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        player = eng::GameObject::Create("Player");
        player->transform()->SetPosition({10, 0, 20});
        escort = player->AddComponent<Distributor>();
    }
    TestFollower* Follower() {
        return eng::GameObject::Create("Follower")->AddComponent<TestFollower>();
    }
    std::pair<int, int> Cell(TestFollower* f) {
        const auto c = escort->CellOf(f);
        return {c.row, c.column};
    }

    eng::GameObject* player = nullptr;
    Distributor* escort = nullptr;
};

// Twenty followers fill the twenty cells around the centre; the twenty-first is refused.
TEST_F(EscortTest, TheCentreIsNeverGivenAndTheGridHoldsTwentyFollowers) {
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < 20; ++i) {
        TestFollower* f = Follower();
        ASSERT_TRUE(escort->Register(f)) << i;
        EXPECT_TRUE(escort->Register(f));  // again: nothing changes
        cells.insert(Cell(f));
    }
    EXPECT_EQ(cells.size(), 20u);
    EXPECT_EQ(cells.count({1, 3}), 0u);
    EXPECT_FALSE(escort->Register(Follower()));
}

// The first owner takes the free cell nearest the player; owners keep distinct cells through
// redistributions, never the centre, and each one moves to an edge neighbour at most.
TEST_F(EscortTest, RedistributionMovesOwnersOneStepIntoDistinctCells) {
    std::vector<TestFollower*> followers = {Follower(), Follower(), Follower()};
    for (TestFollower* f : followers)
        ASSERT_TRUE(escort->Register(f));
    EXPECT_EQ(Cell(followers[0]), std::make_pair(0, 3));
    for (int round = 0; round < 50; ++round) {
        std::vector<std::pair<int, int>> before;
        for (TestFollower* f : followers)
            before.push_back(Cell(f));
        escort->Distribute();
        std::set<std::pair<int, int>> cells;
        for (size_t i = 0; i < followers.size(); ++i) {
            const auto c = Cell(followers[i]);
            cells.insert(c);
            EXPECT_NE(c, std::make_pair(1, 3));
            EXPECT_LE(std::abs(c.first - before[i].first) + std::abs(c.second - before[i].second),
                      1);
        }
        EXPECT_EQ(cells.size(), followers.size());
    }
}

struct CellCase {
    int row, column;
    eng::Vec3 offset;
};

// Row 0 lies a cell behind the player, row 2 a cell ahead, the columns reach 3 m to each side.
TEST_F(EscortTest, CellsLieAroundThePlayer) {
    const CellCase cases[] = {
        {0, 3, {0, 0, -1}}, {2, 3, {0, 0, 1}}, {1, 0, {-3, 0, 0}}, {1, 6, {3, 0, 0}}};
    for (const CellCase& c : cases) {
        const eng::Vec3 p = escort->CellToWorldPosition(c.row, c.column);
        EXPECT_NEAR(p.x, 10 + c.offset.x, 1e-4f);
        EXPECT_NEAR(p.z, 20 + c.offset.z, 1e-4f);
    }
}

TEST_F(EscortTest, AnUnregisteredFollowerIsSentToThePlayer) {
    TestFollower* f = Follower();
    const eng::Vec3 p = escort->GetFollowPosition(f);
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.z, 20);
    ASSERT_TRUE(escort->Register(f));
    escort->Unregister(f);
    EXPECT_FLOAT_EQ(escort->GetFollowPosition(f).z, 20);
    EXPECT_EQ(Cell(f), std::make_pair(-1, -1));
}

}  // namespace

namespace {

// The first redistribution comes in the first frame after a registration, then one every 2 s.
TEST_F(EscortTest, RedistributionsComeEveryTwoSeconds) {
    int updates = 0;
    eng::Connection c = escort->MapUpdated.Connect([&updates] { ++updates; });
    Frames(1);
    ASSERT_TRUE(escort->Register(Follower()));
    Frames(1);
    EXPECT_EQ(updates, 1);
    Frames(119);
    EXPECT_EQ(updates, 1);
    Frames(2);
    EXPECT_EQ(updates, 2);
    Frames(245);  // the float timer may take one frame more per period
    EXPECT_EQ(updates, 4);
}

}  // namespace
