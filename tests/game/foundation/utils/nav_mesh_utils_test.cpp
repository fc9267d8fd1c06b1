/*
 * Checks a position search that repeats a navigation query with changing radii until one succeeds.
 * The first tests pass in a sampler that records every radius, which exposes the sequence and the
 * stopping point without a mesh. The later fixture builds a real mesh and omits the sampler, so
 * the search queries NavMesh itself. Throughout, the hit is filled with old data before a call
 * expected to fail, because a failed search must leave it cleared.
 */
#include "game/foundation/utils/nav_mesh_utils.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_settings.hpp"

using eng::NavMesh;
using eng::NavMeshHit;
using eng::Vec3;

namespace {

// A sampler that records the radii it is asked for and succeeds from `hitFrom` on.
struct RecordingSampler {
    // The infinite default means no finite radius succeeds.
    float hitFrom = INFINITY;
    std::vector<float> radii;
    NavMeshUtils::Sampler Get() {
        // The lambda keeps a pointer to this recorder, so the recorder must outlive the sampler it
        // hands out.
        return [this](Vec3 p, float radius, int, NavMeshHit& h) {
            radii.push_back(radius);
            if (radius < hitFrom) return false;
            h.position = p + Vec3{radius, 0, 0};
            // Reporting the radius as the distance lets a test tell from the hit which try
            // produced it.
            h.distance = radius;
            h.hit = true;
            return true;
        };
    }
};

// Every field checked by ExpectCleared starts out different from its cleared value, so a field the
// search forgets to reset shows up.
NavMeshHit Stale() {
    NavMeshHit h;
    h.position = {7, 7, 7};
    h.distance = 3;
    h.mask = 1;
    h.hit = true;
    return h;
}

void ExpectCleared(const NavMeshHit& h) {
    EXPECT_EQ(h.position, Vec3(0, 0, 0));
    EXPECT_EQ(h.distance, 0.0f);
    EXPECT_EQ(h.mask, 0);
    EXPECT_FALSE(h.hit);
}

TEST(NavMeshUtilsTest, TriesGrowingRadiiAndStopsAtTheFirstHit) {
    // The tries are spread evenly with both ends included, a step of (max - min) / (tries - 1): 1
    // to 5 in five tries steps by 1, and 5 to 1 in three steps by -2. A single try has no step and
    // uses the minimum.
    struct Case {
        const char* what;
        float minDistance, maxDistance;
        int maxIterations;
        float hitFrom;
        std::vector<float> radii;
        bool found;
    } cases[] = {
        {"1 to 5 in five tries, hit at 3", 1, 5, 5, 3, {1, 2, 3}, true},
        {"1 to 5 in five tries, no hit", 1, 5, 5, INFINITY, {1, 2, 3, 4, 5}, false},
        {"one try uses the minimum only", 1, 5, 1, INFINITY, {1}, false},
        {"0 to 1 in three tries", 0, 1, 3, 0.75f, {0, 0.5f, 1}, true},
        {"a minimum above the maximum shrinks", 5, 1, 3, INFINITY, {5, 3, 1}, false},
        {"equal distances repeat", 2, 2, 3, INFINITY, {2, 2, 2}, false},
        {"negative iterations try nothing", 1, 5, -1, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::LogCapture log;
        // A new recorder for each case, since the radii accumulate.
        RecordingSampler sampler{c.hitFrom, {}};
        NavMeshHit hit = Stale();
        const bool found = NavMeshUtils::SamplePositionIterative({1, 0, 1}, hit, c.minDistance,
                                                                 c.maxDistance, c.maxIterations,
                                                                 NavMesh::AllAreas, sampler.Get());
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(sampler.radii, c.radii);
        if (found)
            EXPECT_EQ(hit.distance, c.radii.back());
        else
            ExpectCleared(hit);
        // A plain miss is not an argument error. A negative iteration count also stays silent,
        // while a count of zero is logged in the next test.
        EXPECT_FALSE(log.Contains(NavMeshUtils::kInvalidArgsText, eng::LogType::Error));
    }
}

TEST(NavMeshUtilsTest, InvalidArgumentsAreLoggedAndClearTheHit) {
    struct Case {
        const char* what;
        float minDistance, maxDistance;
        int maxIterations, areaMask;
    } cases[] = {
        {"no areas", 1, 5, 5, 0},
        {"negative minimum", -1, 5, 5, NavMesh::AllAreas},
        {"negative maximum", 1, -5, 5, NavMesh::AllAreas},
        {"no iterations", 1, 5, 0, NavMesh::AllAreas},
        {"undefined distance", NAN, 5, 5, NavMesh::AllAreas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::LogCapture log;
        // This sampler would succeed at radius 0 and above, so a false result together with no
        // recorded radii shows that the arguments were rejected before any query.
        RecordingSampler sampler{0, {}};
        NavMeshHit hit = Stale();
        EXPECT_FALSE(NavMeshUtils::SamplePositionIterative({0, 0, 0}, hit, c.minDistance,
                                                           c.maxDistance, c.maxIterations,
                                                           c.areaMask, sampler.Get()));
        ExpectCleared(hit);
        EXPECT_TRUE(sampler.radii.empty());
        EXPECT_TRUE(log.Contains(NavMeshUtils::kInvalidArgsText, eng::LogType::Error));
    }
}

// Against a real navigation mesh: a 10 m floor around the origin.
class NavMeshUtilsMeshTest : public ::testing::Test {
  protected:
    // The settings and the mesh are global, so they are reset before building, and TearDown
    // removes them again to keep one test from affecting the next.
    void SetUp() override {
        eng::Log::SetConsoleEnabled(false);
        eng::NavSettings::ResetToDefaults();
        eng::NavBuildInput input;
        input.geometry.AddGrid({0, 0, 0}, {10, 10}, 4);
        ASSERT_TRUE(NavMesh::BuildNavMesh(0, input, "UtilsTest"));
    }
    void TearDown() override {
        NavMesh::RemoveAllNavMeshData();
        eng::NavSettings::ResetToDefaults();
    }
};

TEST_F(NavMeshUtilsMeshTest, FindsTheMeshWithinGrowingRadiiOrFailsCleanly) {
    // About 3.5 m beyond the mesh's edge (the floor's edge less the agent radius).
    const Vec3 source{8, 0, 0};
    // A single wide query supplies the nearest point to compare with. The limits on its distance
    // keep the radii below meaningful: 2 must be too short and 4 long enough.
    NavMeshHit reference;
    ASSERT_TRUE(NavMesh::SamplePosition(source, 10, NavMesh::AllAreas, reference));
    ASSERT_GT(reference.distance, 2.0f);
    ASSERT_LT(reference.distance, 4.0f);

    NavMeshHit hit;
    // The radii are 1, 2, 3, 4 and 5, so the first tries fall short and a later one must find the
    // same point as the wide query.
    ASSERT_TRUE(NavMeshUtils::SamplePositionIterative(source, hit, 1, 5, 5, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_TRUE(eng::ApproxEqual(hit.position, reference.position));
    EXPECT_LT(hit.position.x, 5.0f);

    // The first case tries 0.5, 1, 1.5 and 2, all short of the mesh. The second stops at 2
    // although its maximum is 10. The third reaches far enough, but its mask excludes the floor's
    // area.
    struct Case {
        const char* what;
        float minDistance, maxDistance;
        int maxIterations, areaMask;
    } misses[] = {
        {"radii too small", 0.5f, 2, 4, NavMesh::AllAreas},
        {"one small try", 2, 10, 1, NavMesh::AllAreas},
        {"areas without the floor's", 1, 5, 5, 1 << eng::nav::kJumpArea},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(c.what);
        eng::LogCapture log;
        // Refilled each time, because the preceding search has left the hit cleared.
        hit = Stale();
        EXPECT_FALSE(NavMeshUtils::SamplePositionIterative(
            source, hit, c.minDistance, c.maxDistance, c.maxIterations, c.areaMask));
        ExpectCleared(hit);
        EXPECT_FALSE(log.Contains(NavMeshUtils::kInvalidArgsText, eng::LogType::Error));
    }
    // On the mesh, the first radius is enough.
    ASSERT_TRUE(
        NavMeshUtils::SamplePositionIterative({1, 0.2f, -2}, hit, 0.5f, 5, 3, NavMesh::AllAreas));
    // The source floats slightly above the floor, within the first radius of 0.5, so the result
    // should lie straight below it with x and z unchanged.
    EXPECT_NEAR(hit.position.x, 1, 1e-3f);
    EXPECT_NEAR(hit.position.z, -2, 1e-3f);
}

}  // namespace
