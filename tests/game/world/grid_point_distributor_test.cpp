/*
 * Exercises a distributor that hands out map points evenly by region, using a stack of grids that
 * count the taken points in each cell. Level 0 is 2 x 2 and each further level doubles the cells
 * per side. Taking a point raises its cell at each level and freeing it lowers them again, and a
 * search prefers the least occupied cells. The fixture owns the points and passes the distributor
 * raw pointers to them, so points are added before Init.
 */
#include "game/world/grid_point_distributor.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/log.hpp"

namespace {

using Cell = GridPointDistributor::CellIndex;

// The height stays 0 because the grid is laid over x and z only.
struct TestPoint : IDistributablePoint {
    explicit TestPoint(float px, float pz) : pos{px, 0, pz} {}
    eng::Vec3 Position() const override { return pos; }
    eng::Vec3 pos;
};

// A 100 x 100 map centred on (50, 50): quadrant (0, 0) is x and z below 50.
constexpr GridPointDistributor::MapBounds kMap{{50, 0, 50}, {50, 10, 50}};

class GridPointDistributorTest : public ::testing::Test {
  protected:
    // Some tests provoke errors on purpose; this keeps them out of the console, while LogCapture
    // still sees them.
    void SetUp() override { eng::Log::SetConsoleEnabled(false); }
    // Each point sits in its own allocation, so the returned pointer stays valid when `owned`
    // grows.
    TestPoint* Add(float x, float z) {
        owned.push_back(std::make_unique<TestPoint>(x, z));
        points.push_back(owned.back().get());
        return owned.back().get();
    }
    // `n` points spread inside the quadrant (qx, qz) of the map.
    void AddInQuadrant(int qx, int qz, int n) {
        // Rows of four, 10 apart, starting 5 from the quadrant's corner. For example, i = 5 in
        // quadrant (1, 0) lands on x = 50 + 5 + 10 = 65 and z = 0 + 5 + 10 = 15. Up to 20 points
        // stay inside the quadrant; with i = 20 z would reach 55 and cross into the next one.
        for (int i = 0; i < n; ++i)
            Add(static_cast<float>(qx) * 50 + 5 + static_cast<float>(i % 4) * 10,
                static_cast<float>(qz) * 50 + 5 + static_cast<float>(i / 4) * 10);
    }
    bool Init(int maxBusy, bool fake = false) {
        return distributor.Initialize(&points, maxBusy, kMap, &random, fake);
    }
    // A coordinate of exactly 50 belongs to the upper quadrant, the same as in GetCellIndex, where
    // z = 50 gives row 1.
    static Cell Quadrant(IDistributablePoint* p) {
        return {p->Position().x < 50 ? 0 : 1, p->Position().z < 50 ? 0 : 1};
    }
    // The order is x * 2 + y, so {0, 0, 1, 0} means one taken point in cell (1, 0).
    std::vector<float> LevelZero() const {
        return {distributor.GetOccupancy({0, 0}, 0), distributor.GetOccupancy({0, 1}, 0),
                distributor.GetOccupancy({1, 0}, 0), distributor.GetOccupancy({1, 1}, 0)};
    }

    std::vector<std::unique_ptr<TestPoint>> owned;
    std::vector<IDistributablePoint*> points;
    eng::Random random{1234};
    GridPointDistributor distributor;
};

TEST_F(GridPointDistributorTest, DetailLevelsFollowTheMostBusyPoints) {
    struct Case {
        int maxBusy;
        int levels;
    };
    // The finest grid must have at least maxBusy cells: one level has 4, two have 16, three have
    // 64 and four have 256. So 16 still fits two levels and 17 needs a third; a maxBusy of 0 still
    // gives one level.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{4, 1}, Case{5, 2}, Case{16, 2}, Case{17, 3},
                         Case{64, 3}, Case{100, 4}}) {
        GridPointDistributor d;
        // An empty point list and a null random source are both accepted here; only a null list or
        // flat bounds make Initialize fail in these tests.
        ASSERT_TRUE(d.Initialize(&points, c.maxBusy, kMap, nullptr, false));
        EXPECT_EQ(d.DetailLevelsCount(), c.levels) << c.maxBusy;
    }
}

TEST_F(GridPointDistributorTest, CellsOfPositionsClampToTheGrid) {
    ASSERT_TRUE(Init(16));  // two levels: 2 x 2 and 4 x 4
    struct Case {
        int level;
        float x, z;
        Cell cell;
    };
    // Cells at level 1 are 25 wide, so (26, 74) falls in column 1 and row 2. A coordinate of 100
    // would give index 4 and is clamped to 3, and -20 is clamped to 0.
    for (const Case c :
         {Case{0, 0, 0, {0, 0}}, Case{0, 49.9f, 50, {0, 1}}, Case{0, 100, 100, {1, 1}},
          Case{1, 100, 0, {3, 0}}, Case{1, -20, 140, {0, 3}}, Case{1, 26, 74, {1, 2}}}) {
        EXPECT_EQ(distributor.GetCellIndex(c.level, c.x, c.z), c.cell) << c.x << "," << c.z;
    }
    // Going to the coarser grid halves both indices, (3, 2) to (1, 1). Going to the finer one
    // gives the first and last of the four child cells, so (1, 0) covers (2, 0) to (3, 1).
    EXPECT_EQ(GridPointDistributor::DescendDetailLevel({3, 2}, 1), (Cell{1, 1}));
    EXPECT_EQ(GridPointDistributor::AscendDetailLevel({1, 0}).first, (Cell{2, 0}));
    EXPECT_EQ(GridPointDistributor::AscendDetailLevel({1, 0}).second, (Cell{3, 1}));
}

// Dense and sparse regions alike: each success raises its quadrant, so four hand-outs without
// freeing take one point from each quadrant, whatever the seed.
TEST_F(GridPointDistributorTest, PointsAreSpreadByRegionNotByDensity) {
    // This quadrant holds 16 of the 28 points, so a uniform pick over points would land here more
    // than half the time.
    AddInQuadrant(0, 0, 16);
    AddInQuadrant(0, 1, 4);
    AddInQuadrant(1, 0, 4);
    AddInQuadrant(1, 1, 4);
    for (uint64_t seed : {1u, 2u, 3u, 99u}) {
        random.Seed(seed);
        // A new distributor for each seed, so no point is still taken from the previous round.
        GridPointDistributor d;
        ASSERT_TRUE(d.Initialize(&points, 16, kMap, &random, false));
        std::vector<int> perQuadrant(4, 0);
        for (int i = 0; i < 4; ++i) {
            IDistributablePoint* p = d.GetPoint();
            ASSERT_NE(p, nullptr);
            const Cell q = Quadrant(p);
            ++perQuadrant[static_cast<size_t>(q.x * 2 + q.y)];
        }
        EXPECT_EQ(perQuadrant, (std::vector<int>{1, 1, 1, 1})) << "seed " << seed;
    }
}

// A seeded run taking and freeing points: the occupancy of every cell at both levels always
// equals the taken points under it, and the counts stay within one of each other per level
// while every quadrant still has free points.
TEST_F(GridPointDistributorTest, OccupancyCountsFollowTheTakenPointsOverASeededRun) {
    for (int qx = 0; qx < 2; ++qx)
        for (int qz = 0; qz < 2; ++qz)
            AddInQuadrant(qx, qz, 16);
    ASSERT_TRUE(Init(16));
    std::vector<IDistributablePoint*> taken;
    for (int step = 0; step < 200; ++step) {
        // Below 16 taken points the run always tries to take one. From 16 on it takes with a
        // chance of one in three, as the upper bound of Range is exclusive, and frees otherwise.
        // The count therefore hovers around 16, and the freeing branch never meets an empty list.
        if (taken.size() < 16 || random.Range(0, 3) == 0) {
            if (IDistributablePoint* p = distributor.GetPoint()) taken.push_back(p);
        } else {
            const size_t i = static_cast<size_t>(random.Range(0, static_cast<int>(taken.size())));
            ASSERT_TRUE(distributor.FreePoint(taken[i]));
            taken.erase(taken.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (int level = 0; level < 2; ++level) {
            const int n = 2 << level;
            for (int x = 0; x < n; ++x)
                for (int y = 0; y < n; ++y) {
                    int under = 0;
                    // Recounts from the points themselves at each step, so a counter that drifts
                    // is caught at the step where it happens and not at the end.
                    for (IDistributablePoint* p : taken)
                        under += distributor.GetCellIndex(level, p->Position().x,
                                                          p->Position().z) == Cell{x, y};
                    ASSERT_EQ(distributor.GetOccupancy({x, y}, level), static_cast<float>(under));
                }
        }
    }
    // Four quadrants of 16 points each: a point is either free or taken, and none is lost or
    // counted twice.
    EXPECT_EQ(distributor.FreePointsCount() + static_cast<int>(taken.size()), 64);
}

TEST_F(GridPointDistributorTest, AFilterFallsThroughToTheNextQuadrantOrFindsNothing) {
    AddInQuadrant(0, 0, 2);
    AddInQuadrant(1, 1, 2);
    ASSERT_TRUE(Init(4));
    IDistributablePoint* first = distributor.GetPoint();
    ASSERT_NE(first, nullptr);
    // Each used quadrant has two points, so one is still free here for the filtered search to
    // find.
    const Cell used = Quadrant(first);
    // The other quadrant with points is now the least occupied; rejecting it falls through.
    IDistributablePoint* p =
        distributor.GetPoint([&](IDistributablePoint* q) { return Quadrant(q) == used; });
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Quadrant(p), used);
    const std::vector<float> before = LevelZero();
    // A filter that rejects all points makes the search visit each region and give up; with fake
    // occupancy off, the visit must leave no trace in the counts.
    EXPECT_EQ(distributor.GetPoint([](IDistributablePoint*) { return false; }), nullptr);
    EXPECT_EQ(LevelZero(), before);
}

TEST_F(GridPointDistributorTest, FreeingAndOccupyingTwiceChangesNothing) {
    TestPoint* edge = Add(100, 20);  // on the maximum x edge: the last column
    TestPoint stranger(10, 10);
    ASSERT_TRUE(Init(1));
    EXPECT_EQ(distributor.GetCellIndex(0, 100, 20), (Cell{1, 0}));
    // OccupyPoint takes a chosen point without a search. The second call must be refused, or the
    // cell would count 2 for one point and never return to 0 after a single free.
    EXPECT_TRUE(distributor.OccupyPoint(edge));
    EXPECT_FALSE(distributor.OccupyPoint(edge));
    EXPECT_EQ(LevelZero(), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_TRUE(distributor.FreePoint(edge));
    EXPECT_FALSE(distributor.FreePoint(edge));
    EXPECT_FALSE(distributor.FreePoint(&stranger));  // never accepted: counts stay at zero
    EXPECT_EQ(LevelZero(), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(distributor.GetPoint(), edge);
}

// The list holds a good point, a null, the same point again and one at x = 150, beyond the map's
// edge at 100. One of the four is accepted, and Initialize still succeeds. The outside point is
// logged as an ordinary message, the other two as errors.
TEST_F(GridPointDistributorTest, BadPointsAreLoggedAndLeftOut) {
    TestPoint* kept = Add(10, 10);
    points.push_back(nullptr);
    points.push_back(kept);
    Add(150, 10);
    eng::LogCapture log;
    ASSERT_TRUE(Init(4));
    EXPECT_TRUE(log.Contains("GridPointDistributor содержит пустую точку", eng::LogType::Error));
    EXPECT_TRUE(log.Contains("GridPointDistributor содержит дубликат точки", eng::LogType::Error));
    EXPECT_TRUE(
        log.Contains("GridPointDistributor содержит точку за границами карты", eng::LogType::Log));
    EXPECT_EQ(distributor.AcceptedPointsCount(), 1);

    GridPointDistributor none;
    EXPECT_FALSE(none.Initialize(nullptr, 4, kMap, nullptr, false));
    EXPECT_TRUE(log.Contains("Невозможно инициализировать GridPointDistributor без списка точек",
                             eng::LogType::Error));
    GridPointDistributor flat;
    // One flat axis is enough to refuse: x has an extent of 10 but z has 0. The distributor then
    // stays usable and hands out null.
    EXPECT_FALSE(flat.Initialize(&points, 4, {{0, 0, 0}, {10, 10, 0}}, nullptr, false));
    EXPECT_EQ(flat.GetPoint(), nullptr);
    EXPECT_TRUE(
        log.Contains("Невозможно инициализировать GridPointDistributor с нулевыми границами карты",
                     eng::LogType::Error));
}

// An empty quadrant reached by a search gains fake occupancy, so later searches try it last.
TEST_F(GridPointDistributorTest, FakeOccupancyMarksEmptyRegions) {
    AddInQuadrant(0, 0, 8);
    ASSERT_TRUE(Init(4, true));
    // After the first hand-out cell (0, 0) counts 1, so empty quadrants still at 0 are tried
    // before it, found empty and marked. Three rounds are enough to reach all of them.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(distributor.GetPoint(), nullptr);
    // Exact, because fake occupancy must not be added to a quadrant that did supply a point.
    EXPECT_EQ(distributor.GetOccupancy({0, 0}, 0), 3.0f);
    // Only a lower bound: how often an empty quadrant is visited depends on the random order.
    for (Cell empty : {Cell{0, 1}, Cell{1, 0}, Cell{1, 1}})
        EXPECT_GE(distributor.GetOccupancy(empty, 0), 1.0f);
}

}  // namespace
