/*
 * Builds navigation meshes from small generated worlds and checks what the queries answer: paths,
 * nearest points, rays, edges, area costs, and the errors for bad input or settings. A typical
 * test wraps geometry in a build input, builds it for one agent type and then queries the static
 * NavMesh interface, which finds the mesh by that type. Meshes, area costs and settings are shared
 * by the whole process, so the fixture resets them around each test. The expected numbers follow
 * from the wall world's measurements less the agent's radius, 0.5 m for type 0.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_builder.hpp"
#include "tests/engine/nav/nav_fixture.hpp"

using namespace eng;
using namespace navtest;

namespace {

class NavQueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        NavSettings::ResetToDefaults();
    }
    void TearDown() override {
        // Without this, a mesh or a changed area cost would carry over into the next test in the
        // same process.
        NavMesh::RemoveAllNavMeshData();
        NavSettings::ResetToDefaults();
    }
    static int Type(const char* name) { return NavSettings::GetAgentTypeIDByName(name); }
    // The fixed name "TestWorld" is what the bad-input test looks for in the logged errors.
    static bool Build(int type, const NavBuildInput& input) {
        return NavMesh::BuildNavMesh(type, input, "TestWorld");
    }
    static NavBuildInput Input(NavGeometry g) {
        NavBuildInput in;
        in.geometry = std::move(g);
        return in;
    }
};

TEST_F(NavQueryTest, DefaultAgentTypesExistByNameWithDistinctIds) {
    EXPECT_EQ(Type("Humanoid"), 0);
    EXPECT_GE(Type("SmallAgent"), 0);
    EXPECT_GE(Type("Big Agent"), 0);
    EXPECT_NE(Type("SmallAgent"), Type("Big Agent"));
    // An unknown name gives -1, while an unknown id gives settings whose own agentTypeID is -1, so
    // callers can detect both.
    EXPECT_EQ(Type("Giant"), -1);
    EXPECT_EQ(NavMesh::GetSettingsCount(), 3);
    EXPECT_EQ(NavMesh::GetSettingsNameFromID(Type("Big Agent")), "Big Agent");
    EXPECT_EQ(NavMesh::GetSettingsByID(77).agentTypeID, -1);
    EXPECT_LT(NavMesh::GetSettingsByID(Type("SmallAgent")).agentRadius,
              NavMesh::GetSettingsByID(Type("Big Agent")).agentRadius);
}

// The path goes round the wall's open end for every agent type, keeping the agent's radius
// from the wall.
TEST_F(NavQueryTest, PathGoesAroundObstacleForEachAgentType) {
    for (const char* name : {"Humanoid", "SmallAgent", "Big Agent"}) {
        SCOPED_TRACE(name);
        const int type = Type(name);
        ASSERT_TRUE(Build(type, Input(WallWorld())));
        const float r = NavMesh::GetSettingsByID(type).agentRadius;
        NavMeshPath path;
        const Vec3 from{-10, 0, -8}, to{-10, 0, 8};
        ASSERT_TRUE(
            NavMesh::CalculatePath(from, to, NavMeshQueryFilter{type, NavMesh::AllAreas}, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        // Two ends and at least one turn at the wall's end make three corners; a straight path
        // would have two.
        ASSERT_GE(path.corners.size(), 3u);
        EXPECT_LT(FlatDistance(path.corners.front(), from), 0.2f);
        EXPECT_LT(FlatDistance(path.corners.back(), to), 0.2f);
        // The shortest way round the tip at x 12 covers 22 m in x and 8 m in z on each side, about
        // 23.4 m twice or 46.8 m, against 16 m straight through the wall.
        EXPECT_GT(path.Length(), 40.0f) << "must go round the open end at x 12";
        // Clearance: the path keeps (nearly) the agent's radius from the wall.
        for (size_t i = 1; i < path.corners.size(); ++i)
            EXPECT_GT(
                SegmentRectDistance(path.corners[i - 1], path.corners[i], {-20, -0.5f}, {12, 0.5f}),
                r * 0.75f)
                << "segment " << i;
        // Clears this type's mesh so that the next round is answered by its own build alone.
        NavMesh::RemoveAllNavMeshData();
    }
}

TEST_F(NavQueryTest, PartialAndInvalidPaths) {
    NavGeometry g = WallWorld();
    g.AddGrid({0, 0, 30}, {10, 10}, 2);  // an island beyond a 5 m gap
    ASSERT_TRUE(Build(0, Input(g)));
    NavMeshPath path;
    // A partial path still returns true; a caller who needs to arrive must check the status as
    // well.
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, 10}, {0, 0, 30}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.corners.empty());
    // The main floor ends at z 20, and the radius takes off 0.5 m, which gives 19.5.
    EXPECT_NEAR(path.corners.back().z, 19.5f, 0.5f) << "ends at the edge nearest the target";

    // Either end off the mesh: no path at all.
    for (auto [from, to] :
         {std::pair<Vec3, Vec3>{{0, 50, 10}, {0, 0, 15}}, {{0, 0, 10}, {100, 0, 100}}}) {
        // The same path object held corners from the partial result, so this also checks that a
        // failed call empties it. The first pair starts 50 m above the floor and the second ends
        // far outside it.
        EXPECT_FALSE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
        EXPECT_TRUE(path.corners.empty());
    }
    // An area mask without the walkable area finds nothing.
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 10}, {0, 0, 15}, 1 << 3, path));
    // No mesh for the agent type.
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 10}, {0, 0, 15},
                                        NavMeshQueryFilter{Type("Big Agent"), -1}, path));
}

TEST_F(NavQueryTest, SamplePositionFindsNearestPointWithinDistance) {
    ASSERT_TRUE(Build(0, Input(WallWorld())));
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({5, 1.5f, 5}, 2.0f, NavMesh::AllAreas, hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, 5.0f, 0.05f);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
    // The point hangs 1.5 m above the floor, so the distance is the straight drop and x stays the
    // same.
    EXPECT_NEAR(hit.distance, 1.5f, 0.2f);
    EXPECT_EQ(hit.mask, 1 << nav::kWalkableArea);

    // Off the floor's edge: the nearest point is on the eroded edge.
    ASSERT_TRUE(NavMesh::SamplePosition({25, 0, 5}, 10.0f, NavMesh::AllAreas, hit));
    // The floor's edge at x 20 less the 0.5 m radius gives 19.5, which is 5.5 m from the point and
    // within the 10 m reach.
    EXPECT_NEAR(hit.position.x, 19.5f, 0.3f);

    struct Miss {
        Vec3 pos;
        float dist;
        int mask;
    };
    // The four misses are a floor 5 m down with a 2 m reach, a negative reach, an area that no
    // polygon has, and an empty mask. Each must overwrite the hit left by the earlier success with
    // an infinite distance.
    for (const Miss& m : {Miss{{5, 5, 5}, 2.0f, -1}, Miss{{5, 0, 5}, -1.0f, -1},
                          Miss{{5, 0, 5}, 2.0f, 1 << 4}, Miss{{5, 0, 5}, 2.0f, 0}}) {
        EXPECT_FALSE(NavMesh::SamplePosition(m.pos, m.dist, m.mask, hit));
        EXPECT_FALSE(hit.hit);
        EXPECT_TRUE(std::isinf(hit.distance));
    }
    // The same query restricted to an agent type without a mesh.
    EXPECT_FALSE(
        NavMesh::SamplePosition({5, 0, 5}, 2.0f, NavMeshQueryFilter{Type("SmallAgent"), -1}, hit));
}

TEST_F(NavQueryTest, RaycastAndClosestEdge) {
    ASSERT_TRUE(Build(0, Input(WallWorld())));
    NavMeshHit hit;
    // Raycast returns true when something blocks the way. The wall's face is at z -0.5 and the
    // mesh stops 0.5 m before it, so the ray from z -8 travels 7 m to z -1, and the normal points
    // back towards the start.
    EXPECT_TRUE(NavMesh::Raycast({0, 0, -8}, {0, 0, 8}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.z, -1.0f, 0.2f) << "the wall's face less the radius";
    EXPECT_NEAR(hit.distance, 7.0f, 0.2f);
    EXPECT_LT(hit.normal.z, -0.9f);
    // A clear ray returns false yet still fills the hit with the end point.
    EXPECT_FALSE(NavMesh::Raycast({0, 0, -8}, {10, 0, -8}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 10.0f, 1e-3f);

    ASSERT_TRUE(NavMesh::FindClosestEdge({0, 0, -3}, hit, NavMesh::AllAreas));
    // From z -3 the mesh edge along the wall at z -1 is 2 m away, much nearer than the floor's
    // outer edges.
    EXPECT_NEAR(hit.distance, 2.0f, 0.2f);
    EXPECT_NEAR(hit.position.z, -1.0f, 0.2f);
}

TEST_F(NavQueryTest, AreaCostsAndMasksSteerPaths) {
    // A patch of area 3 (x -15..-9, z 1.5..10.5) on the direct route; going round is 15 m or more.
    NavBuildInput in = Input(WallWorld());
    in.volumes.push_back(NavAreaVolume::Box({-12, 0, 6}, {6, 2, 9}, Quat::Identity(), 3));
    ASSERT_TRUE(Build(0, in));
    const Vec3 from{-18, 0, 5}, to{-6, 0, 5};
    NavMeshPath cheap, avoided, masked;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, cheap));
    EXPECT_LT(cheap.Length(), 13.0f);
    // The new cost applies to the mesh already built. The direct line is 12 m with 6 m inside the
    // patch, so at cost 10 that stretch weighs like 60 m, and the way round of about 15 m wins.
    NavMesh::SetAreaCost(3, 10.0f);
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, avoided));
    EXPECT_EQ(avoided.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(avoided.Length(), 14.0f) << "the expensive strip is walked round";
    // Clearing bit 3 bars the area outright, whatever it costs.
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, ~(1 << 3), masked));
    EXPECT_EQ(masked.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(masked.Length(), 14.0f);
    NavMeshHit hit;
    // The patch stays on the mesh under its own area; cost and mask change routes, not the
    // surface.
    ASSERT_TRUE(NavMesh::SamplePosition({-12, 0, 5}, 0.5f, NavMesh::AllAreas, hit));
    EXPECT_EQ(hit.mask, 1 << 3);
}

TEST_F(NavQueryTest, NotWalkableVolumeCutsAHole) {
    NavBuildInput in = Input(WallWorld());
    // The turned 4 m square has its sides 2 m from the centre, so a 1 m reach finds nothing there.
    // Its corner towards +z reaches 2.83 m, to z 12.83, which leaves z 14 clear.
    in.volumes.push_back(
        NavAreaVolume::Box({10, 0, 10}, {4, 2, 4}, Quat::Euler(0, 45, 0), nav::kNotWalkableArea));
    ASSERT_TRUE(Build(0, in));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({10, 0, 10}, 1.0f, NavMesh::AllAreas, hit));
    EXPECT_TRUE(NavMesh::SamplePosition({10, 0, 14}, 0.5f, NavMesh::AllAreas, hit));
}

TEST_F(NavQueryTest, TilesAreStitchedAndThreadCountDoesNotChangeTheMesh) {
    // This is a copy, so the smaller tiles apply to these two builds and not to the registered
    // settings.
    NavMeshBuildSettings s = NavMesh::GetSettingsByID(0);
    s.tileSize = 32;  // about 5 m tiles: the wall world spans many of them
    NavBuildInput in = Input(WallWorld());
    std::string error;
    NavBuildStats one, many;
    // The builder returns the data without adding it to the world, so two meshes can be compared
    // and just one added below.
    auto a = NavMeshBuilder::Build(s, in, error, &one, 1);
    auto b = NavMeshBuilder::Build(s, in, error, &many, 4);
    ASSERT_TRUE(a && b) << error;
    EXPECT_GT(one.tiles, 16);
    EXPECT_EQ(one.tiles, many.tiles);
    EXPECT_EQ(one.polys, many.polys);
    NavMesh::AddNavMeshData(a);
    NavMeshPath path;
    // The route runs between opposite corners of the floor and crosses many tiles, so it is
    // complete only if neighbouring tiles are joined.
    ASSERT_TRUE(NavMesh::CalculatePath({-18, 0, -18}, {18, 0, 18}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

TEST_F(NavQueryTest, BadInputIsALoggedErrorNotACrash) {
    LogCapture log;
    NavGeometry bad = WallWorld();
    // The new triangle has one index far beyond the vertices. Its area entry is added too, so the
    // index is the only thing wrong.
    bad.indices.insert(bad.indices.end(), {0, 1, 99999});
    bad.areas.push_back(0);
    EXPECT_FALSE(Build(0, Input(bad)));
    EXPECT_TRUE(log.Contains("TestWorld", LogType::Error));
    EXPECT_TRUE(log.Contains("invalid triangles", LogType::Error));
    EXPECT_FALSE(Build(42, Input(WallWorld())));
    EXPECT_TRUE(log.Contains("'TestWorld': unknown navigation agent type 42", LogType::Error));
    EXPECT_EQ(NavMesh::GetNavMeshData(0), nullptr);

    // Nothing walkable is a valid, empty mesh.
    NavGeometry steep;
    // The plate's large faces lean 10 degrees from upright, too steep to walk on, and its top is
    // just 0.1 m wide, less than the agent needs.
    steep.AddBox({0, 5, 0}, {0.1f, 10, 10}, Quat::Euler(0, 0, 10));
    NavBuildInput in = Input(steep);
    EXPECT_TRUE(Build(0, in));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 20.0f, NavMesh::AllAreas, hit));
}

TEST_F(NavQueryTest, SettingsLoadReportsBadEntriesAndKeepsGoodOnes) {
    LogCapture log;
    const auto doc = nlohmann::json::parse(R"({
      "agentTypes": [
        {"id": 0, "name": "Humanoid", "radius": 0.4, "height": 1.8, "climb": 0.3, "slope": 40},
        {"id": 5, "name": "Mouse", "radius": -1},
        {"name": "NoId"},
        {"id": 7, "name": "Cat", "radius": 0.3, "height": "tall"}
      ],
      "areas": [{"index": 3, "name": "Water", "cost": 4}, {"index": 40, "name": "Far"}, {"index": 4, "cost": 0.5}]
    })");
    // One bad entry makes the result false, but the good entries are applied all the same.
    EXPECT_FALSE(NavSettings::Load(doc, "navigation.json"));
    // The loaded list replaces the three default types instead of adding to them, and only
    // Humanoid passes.
    EXPECT_EQ(NavMesh::GetSettingsCount(), 1);
    EXPECT_FLOAT_EQ(NavMesh::GetSettingsByID(0).agentRadius, 0.4f);
    // Five reports are due: a negative radius, a missing id, a height that is text, area index 40
    // and cost 0.5.
    EXPECT_EQ(log.Count("'navigation.json'"), 5);
    // The number is the entry's place in the array counted from 0, not its id, so 1 means Mouse
    // with id 5.
    EXPECT_TRUE(log.Contains("agent type 1 skipped", LogType::Error));
    EXPECT_TRUE(log.Contains("area 1 skipped", LogType::Error));
    EXPECT_EQ(NavMesh::GetAreaFromName("Water"), 3);
    EXPECT_FLOAT_EQ(NavMesh::GetAreaCost(3), 4.0f);
    // The refused 0.5 leaves area 4 at cost 1.
    EXPECT_FLOAT_EQ(NavMesh::GetAreaCost(4), 1.0f);
}

}  // namespace
