/*
 * Checks the geometry helpers and the bounding rectangle on shapes with round coordinates, where
 * the right answer follows from simple arithmetic. Randomised helpers are tested with zero noise
 * for exact results, or with many draws for range checks. The rectangle is built from a centre and
 * a full size, and its tests move points and other rectangles back inside under the two available
 * strategies.
 */
#include "game/foundation/utils/geometry_utils.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/foundation/utils/bounding_rect.hpp"

using eng::Vec2;
using eng::Vec3;
using Tolmek::BoundingRect;
using Tolmek::GeometryUtils;
using Tolmek::VectorUtils;
using Dir = Tolmek::BoundingRect::BoundDirection;

TEST(GeometryUtilsTest, SectorAnglesFillTheBiggestGapFirst) {
    // With zero noise each new angle halves the biggest gap. In 120 degrees the first is 60, the
    // second halves the lower of two equal gaps at 30, and the third halves the remaining 60..120
    // at 90. The list is not necessarily sorted: two angles come back as 60, 30.
    struct Case {
        int count;
        float sector;
        std::vector<float> expected;
    } cases[] = {
        {1, 90, {45}},
        {3, 120, {30, 60, 90}},
        {2, 120, {60, 30}},
        {0, 120, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeometryUtils::GetSectorRandomAngles(c.count, c.sector, 0), c.expected)
            << c.count << " in " << c.sector;
}

TEST(GeometryUtilsTest, SectorAngleClampsNoiseAndReplacesBadRange) {
    eng::LogCapture log;
    EXPECT_EQ(GeometryUtils::GetSectorRandomAngle(-5, 0), 90.0f);
    EXPECT_TRUE(log.Contains("sectorAngle out of range", eng::LogType::Log));
    for (int i = 0; i < 50; ++i) {
        // A noise of 3 is outside the accepted range; it is reported and limited, so the angle
        // cannot leave the sector.
        float a = GeometryUtils::GetSectorRandomAngle(60, 3);
        EXPECT_GE(a, 0.0f);
        EXPECT_LE(a, 60.0f);
    }
    EXPECT_TRUE(log.Contains("Noise out of range", eng::LogType::Log));
}

TEST(GeometryUtilsTest, RandomPointsInARotatedBoxLieInIt) {
    // Seeded so that a run can be repeated, as the box helper is given no generator of its own.
    eng::Random::Global().Seed(3);
    Vec3 pos{5, 1, -2}, size{4, 1, 2};
    eng::Quat rot = eng::Quat::Euler(0, 37, 0);
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(GeometryUtils::IsInBox(GeometryUtils::GetRandomPointInBox(pos, rot, size), pos,
                                           rot, size));
    // The size is the full extent: 4 around x = 5 reaches from 3 to 7, and the border itself is
    // inside.
    EXPECT_TRUE(GeometryUtils::IsInBox({7, 1, -2}, pos, eng::Quat::Identity(), size));  // border
    EXPECT_FALSE(GeometryUtils::IsInBox({7.01f, 1, -2}, pos, eng::Quat::Identity(), size));
}

TEST(VectorUtilsTest, SegmentIntersections) {
    // Starts with an unlikely value, so the test can tell that the point was really written.
    Vec2 hit{9, 9};
    EXPECT_TRUE(VectorUtils::GetSegmentsIntersection({0, 0}, {2, 0}, {1, -1}, {1, 1}, hit));
    EXPECT_EQ(hit, Vec2(1, 0));
    EXPECT_FALSE(VectorUtils::GetSegmentsIntersection({0, 0}, {2, 0}, {0, 1}, {2, 1}, hit));
    // A miss clears the earlier hit of (1, 0) instead of leaving it in place.
    EXPECT_EQ(hit, Vec2(0, 0));
    // Segments that merely share an end point do intersect.
    EXPECT_TRUE(VectorUtils::GetSegmentsIntersection({0, 0}, {2, 0}, {2, 0}, {2, 5}, hit));
    EXPECT_FALSE(VectorUtils::GetSegmentsIntersection({0, 0}, {2, 0}, {3, -1}, {3, 1}, hit));

    Vec3 hit3{};
    EXPECT_TRUE(
        VectorUtils::GetSegmentsIntersection3D({0, 0, 0}, {1, 0, 0}, {5, -1, 0}, {5, 1, 0}, hit3));
    EXPECT_TRUE(eng::ApproxEqual(hit3, {5, 0, 0}));  // lines, not segments
    // These lines are not parallel, yet they pass each other at a distance of 1 in z, so there is
    // no common point.
    EXPECT_FALSE(
        VectorUtils::GetSegmentsIntersection3D({0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 2, 1}, hit3));
    EXPECT_EQ(hit3, Vec3());
    // In the XZ plane 90 degrees lands on +x, so the angle is not counted from the x axis.
    Vec3 forward = VectorUtils::GetVectorFromAngle(90, VectorUtils::Vector2Plane::XZ);
    EXPECT_TRUE(eng::ApproxEqual(forward, {1, 0, 0}));
}

TEST(BoundingRectTest, ContainsIncludesBordersAndIgnoresDepth) {
    BoundingRect rect({50, 50}, {100, 100});
    EXPECT_TRUE(rect.Contains({100, 100, 7}));
    EXPECT_TRUE(rect.Contains({0, 0, 0}));
    EXPECT_FALSE(rect.Contains({100.01f, 50, 0}));
    EXPECT_TRUE(BoundingRect().IsDefault());
    EXPECT_FALSE(rect.IsDefault());
}

TEST(BoundingRectTest, BoundPointMovesTowardsTheCentreKeepingDepth) {
    BoundingRect rect({50, 50}, {100, 100});
    EXPECT_EQ(rect.BoundPoint({20, 30, 4}), Vec3(20, 30, 4));
    // The offset from the centre is shrunk until it fits: (100, 0) is halved to (50, 0), which
    // gives x = 100.
    EXPECT_TRUE(eng::ApproxEqual(rect.BoundPoint({150, 50, 4}), {100, 50, 4}));
    EXPECT_TRUE(eng::ApproxEqual(rect.BoundPoint({-50, -50, 0}), {0, 0, 0}));
}

TEST(BoundingRectTest, BoundClosestPointMakesTheSmallestMove) {
    BoundingRect screen({50, 50}, {100, 100});
    // Each axis is handled separately. A panel 40 wide needs its centre at 100 - 20 = 80 or less.
    // One 120 wide cannot fit, so it is centred on that axis. The third moves on both axes, from
    // -5 to 10 and from 95 to 90.
    struct Case {
        Vec2 center, size;
        Vec3 expected;
    } cases[] = {
        {{110, 50}, {40, 20}, {80, 50, 0}},
        {{110, 50}, {120, 20}, {50, 50, 0}},
        {{-5, 95}, {20, 20}, {10, 90, 0}},
        {{30, 40}, {20, 20}, {30, 40, 0}},
    };
    for (const auto& c : cases) {
        BoundingRect panel(c.center, c.size);
        EXPECT_TRUE(eng::ApproxEqual(screen.Bound(panel.bounds(), Dir::ClosestPoint), c.expected))
            << c.center.x << "," << c.center.y;
        // The overload taking a rectangle returns one of unchanged size; just the centre may move.
        EXPECT_EQ(screen.Bound(panel, Dir::ClosestPoint).bounds().extents, panel.bounds().extents);
    }
}

TEST(BoundingRectTest, BoundCenterSlidesAlongTheLineToTheCentre) {
    BoundingRect screen({50, 50}, {100, 100});
    BoundingRect inside({30, 40}, {20, 20});
    EXPECT_EQ(screen.Bound(inside.bounds(), Dir::Center), Vec3(30, 40, 0));
    // Too tall to fit, so it goes to the centre on both axes, although its x of 30 would have been
    // acceptable.
    BoundingRect tooBig({30, 40}, {20, 120});
    EXPECT_EQ(screen.Bound(tooBig.bounds(), Dir::Center), Vec3(50, 50, 0));
    BoundingRect right({110, 50}, {20, 20});
    EXPECT_TRUE(eng::ApproxEqual(screen.Bound(right.bounds(), Dir::Center), {90, 50, 0}));
    // The offset (70, 70) shrinks to (40, 40), where the panel's half size of 10 touches both far
    // borders.
    Vec3 diag = screen.Bound(BoundingRect({120, 120}, {20, 20}).bounds(), Dir::Center);
    EXPECT_TRUE(eng::ApproxEqual(diag, {90, 90, 0}));
}
