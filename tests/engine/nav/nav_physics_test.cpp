/*
 * Loads a scene, lets two frames run and then questions the navigation mesh that came out of its
 * colliders: a path, a set of sampled points, a painted area and the placement of an agent. The
 * fixture adds the physics component types to the agent fixture's set-up, so both must have run
 * before the scene is loaded.
 */
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh.hpp"
#include "engine/physics/register.hpp"
#include "engine/scene/scene.hpp"
#include "tests/engine/nav/nav_agent_fixture.hpp"

using namespace eng;
using namespace navtest;

namespace {

class NavPhysicsTest : public NavAgentTest {
  protected:
    void SetUp() override {
        NavAgentTest::SetUp();
        RegisterPhysicsComponents();
    }
};

// A loaded scene's colliders become the mesh: static boxes block, while triggers, moving
// bodies, agents and objects left out by a modifier do not; a modifier's area is painted.
TEST_F(NavPhysicsTest, SceneCollidersBuildTheMeshOnLoad) {
    SceneManager::LoadScene("NavColliders");
    Frames(2);
    ASSERT_NE(NavMesh::GetNavMeshData(0), nullptr);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, -8}, {-10, 0, 8}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The ends are 16 m apart in a straight line, so a length above 40 proves a detour.
    EXPECT_GT(path.Length(), 40.0f) << "round the wall";

    NavMeshHit hit;
    struct Probe {
        const char* what;
        Vec3 at;
        bool walkable;
    };
    // The 0.3 m reach keeps a probe from finding floor beside the object it tests.
    for (const Probe& p : {Probe{"inside the wall", {0, 0, 0}, false},
                           Probe{"under the ignored wall", {0, 0, -10}, true},
                           Probe{"under the trigger", {-10, 0, -15}, true},
                           Probe{"under the moving crate", {-10, 0, 15}, true},
                           Probe{"under the agent", {5, 0, -15}, true}}) {
        EXPECT_EQ(NavMesh::SamplePosition(p.at, 0.3f, NavMesh::AllAreas, hit), p.walkable)
            << p.what;
    }
    ASSERT_TRUE(NavMesh::SamplePosition({10, 0.1f, 10}, 0.3f, NavMesh::AllAreas, hit));
    // A mask holds one bit per area, so area 3 reads as 8.
    EXPECT_EQ(hit.mask, 1 << 3);

    auto* rat = GameObject::Find("Rat")->GetComponent<NavMeshAgent>();
    EXPECT_TRUE(rat->isOnNavMesh());
    EXPECT_NEAR(rat->transform()->position().y, 0.5f, 0.05f);
}

}  // namespace
