/*
 * Walks agents over small generated worlds and checks their motion, their handling of links and
 * what they do when mesh, path or content goes wrong. A typical test builds a surface, places an
 * agent, gives it a destination and steps frames until Arrived holds, measuring from the transform
 * on the way. Setting a destination answers at once here, without a frame in between, while a
 * surface switched on or off, or an agent's new type, is given one frame before it is checked. The
 * last tests load a scene and cross a field of pillars.
 */
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_modifier.hpp"
#include "engine/scene/scene.hpp"
#include "tests/engine/nav/nav_agent_fixture.hpp"

using namespace eng;
using namespace navtest;

namespace {

struct ArrivalCase {
    float stoppingDistance;
    bool autoBraking;
};

class NavAgentArrivalTest : public NavAgentTest,
                            public ::testing::WithParamInterface<ArrivalCase> {};

// Round the wall and into the stopping distance, frame by frame: never faster than `speed`,
// speeding up by no more than `acceleration`, keeping clear of the wall.
TEST_P(NavAgentArrivalTest, ArrivesWithinStoppingDistanceWithoutExceedingSpeed) {
    const ArrivalCase c = GetParam();
    Surface(WallWorld());
    NavMeshAgent* a = Agent("Walker", {-10, 0, -8});
    a->speed = 3.5f;
    a->acceleration = 8.0f;
    a->stoppingDistance = c.stoppingDistance;
    a->autoBraking = c.autoBraking;
    // 16 m away in a straight line, but across the wall, which the check below puts between x -20
    // and 12. The way round its end at x 12 is what makes the path longer than 40 m.
    const Vec3 target{-10, 0, 8};
    ASSERT_TRUE(a->SetDestination(target));
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_GT(a->remainingDistance(), 40.0f);
    // A copy, so the corners can be checked as they were planned.
    const NavMeshPath planned = a->path();
    ASSERT_GE(planned.corners.size(), 3u);
    EXPECT_LT(FlatDistance(planned.corners.back(), target), 0.05f);
    EXPECT_NEAR(planned.Length(), a->remainingDistance(), 0.01f);

    const float dt = FrameLoop::HeadlessDelta();
    Vec3 prev = a->transform()->position();
    float prevSpeed = 0.0f, maxSpeed = 0.0f, closestToWall = 1e9f;
    int frames = 0;
    // The 40 s limit only ends the loop for an agent that never arrives; the assertion after it
    // then fails with the last position.
    while (!Arrived(a) && frames < 60 * 40) {
        Frames(1);
        ++frames;
        const Vec3 p = a->transform()->position();
        // Taken from the movement of the transform and not from velocity(), so an agent that
        // reports one speed and moves at another is caught.
        const float moved = Distance(p, prev) / dt;
        maxSpeed = std::max(maxSpeed, moved);
        const float speedNow = a->velocity().Length();
        // At 8 m/s^2 a frame may add about 0.133 m/s. Only speeding up is bounded; braking may be
        // harder.
        EXPECT_LE(speedNow - prevSpeed, a->acceleration * dt + 1e-3f) << "frame " << frames;
        closestToWall =
            std::min(closestToWall, SegmentRectDistance(prev, p, {-20, -0.5f}, {12, 0.5f}));
        prev = p;
        prevSpeed = speedNow;
    }
    ASSERT_TRUE(Arrived(a)) << "after " << frames << " frames at " << prev.x << "," << prev.z;
    EXPECT_LE(maxSpeed, a->speed * 1.001f);
    EXPECT_GT(maxSpeed, a->speed * 0.99f) << "reaches full speed on the long legs";
    EXPECT_GT(closestToWall, 0.3f);
    const float d = FlatDistance(a->transform()->position(), target);
    EXPECT_LE(d, c.stoppingDistance + 0.05f);
    // Without braking the agent may run on inside the stopping distance before it halts, so only
    // the upper bound applies to that case.
    if (c.autoBraking) {
        EXPECT_GE(d, c.stoppingDistance - 0.05f) << "brakes to a stop at the distance";
    }
    // 47 m at 3.5 m/s takes about 13.4 s, so 20 s leaves room for speeding up and slowing down but
    // not for a detour.
    EXPECT_LT(frames, 60 * 20) << "about 47 m at 3.5 m/s";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavAgentArrivalTest,
    ::testing::Values(ArrivalCase{0.0f, true}, ArrivalCase{2.0f, true}, ArrivalCase{0.5f, false}),
    [](const auto& param) {
        // Test names allow no decimal point, so the distance is given in tenths: 0.5 becomes Stop5
        // and 2.0 becomes Stop20.
        return "Stop" + std::to_string(static_cast<int>(param.param.stoppingDistance * 10)) +
               (param.param.autoBraking ? "Braking" : "NoBraking");
    });

TEST_F(NavAgentTest, AcceleratesAtItsAccelerationAndTurnsTowardsMotion) {
    Surface(WallWorld());
    NavMeshAgent* a = Agent("Walker", {0, 0, -15});
    a->speed = 6.0f;
    a->acceleration = 3.0f;
    ASSERT_TRUE(a->SetDestination({0, 0, -5}));
    Frames(30);
    EXPECT_NEAR(a->velocity().Length(), 1.5f, 0.1f) << "half a second at 3 m/s^2";
    // The desired velocity is already at full speed while the actual one is still building up.
    EXPECT_NEAR(a->desiredVelocity().Length(), 6.0f, 0.01f);
    EXPECT_GT(Dot(a->transform()->forward(), Vec3::Forward()), 0.99f);
}

TEST_F(NavAgentTest, ResetPathBrakesToZeroAtAcceleration) {
    Surface(WallWorld());
    NavMeshAgent* a = Agent("Walker", {0, 0, -15});
    ASSERT_TRUE(a->SetDestination({0, 0, 15}));
    StepUntil([&] { return a->velocity().Length() >= a->speed - 1e-3f; }, 5.0f);
    // The path goes at once, but the velocity does not: the agent still has to slow down over the
    // frames that follow.
    a->ResetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    // At ten times its speed per second the agent needs 0.1 s, or 6 frames, to stop. The limit of
    // 7 below allows one more for rounding.
    a->acceleration = 10.0f * a->speed;
    int frames = 0;
    float prev = a->velocity().Length();
    while (a->velocity().SqrLength() > 0.0f && frames < 120) {
        Frames(1);
        ++frames;
        EXPECT_LE(prev - a->velocity().Length(), a->acceleration / 60.0f + 1e-3f);
        prev = a->velocity().Length();
    }
    EXPECT_EQ(a->velocity().SqrLength(), 0.0f);
    EXPECT_LE(frames, 7);
}

TEST_F(NavAgentTest, ManualOffMeshLinkWaitsForGameCodeThenCompletes) {
    Surface(TwoPlatforms());
    Link({0, 0, 7}, {0, 0, -3}, {0, 0, 3});  // world (0,0,4) to (0,0,10)
    // The agent's transform rides 0.5 m above the mesh because of its base offset. Link positions
    // lie on the mesh, so the offset is added wherever the two are compared.
    NavMeshAgent* a = Agent("Jumper", {0, 0.5f, -3});
    a->baseOffset = 0.5f;
    a->autoTraverseOffMeshLink = false;
    ASSERT_TRUE(a->SetDestination({0, 0, 15}));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete) << "the link joins the platforms";
    ASSERT_TRUE(StepUntil([&] { return a->isOnOffMeshLink(); }, 10.0f));

    // Copied while the agent is on the link, as its end is needed for the jump below.
    const OffMeshLinkData link = a->currentOffMeshLinkData();
    EXPECT_TRUE(link.valid);
    EXPECT_LT(Distance(link.startPos, {0, 0, 4}), 0.15f);
    EXPECT_LT(Distance(link.endPos, {0, 0, 10}), 0.15f);
    EXPECT_TRUE(a->isOnNavMesh());
    const Vec3 waiting = a->transform()->position();
    EXPECT_LT(Distance(waiting, link.startPos + Vec3{0, 0.5f, 0}), 0.02f)
        << "stands at the link's start";
    Frames(30);
    EXPECT_TRUE(a->isOnOffMeshLink()) << "waits for game code";
    EXPECT_EQ(a->transform()->position(), waiting);
    EXPECT_EQ(a->velocity().SqrLength(), 0.0f);

    // Game code jumps the agent along a parabola; the agent leaves the transform alone.
    EXPECT_TRUE(a->SetDestination({0, 0, 16}));
    EXPECT_TRUE(a->pathPending()) << "the new destination waits for the end of the link";
    const Vec3 end = link.endPos + Vec3{0, a->baseOffset, 0};
    for (int i = 1; i <= 30; ++i) {
        const float t = static_cast<float>(i) / 30.0f;
        // The straight line between the ends plus a bump of 8(t - t²), which is 0 at both ends and
        // 2 m at t = 0.5.
        const Vec3 p = LerpUnclamped(waiting, end, t) + Vec3{0, 4 * 2 * (t - t * t), 0};
        a->transform()->SetPosition(p);
        Frames(1);
        // Exact equality on purpose: during a manual traversal the agent must not write to the
        // transform at all.
        ASSERT_EQ(a->transform()->position(), p);
    }
    a->CompleteOffMeshLink();
    EXPECT_FALSE(a->isOnOffMeshLink());
    // The waiting destination is taken up inside CompleteOffMeshLink itself; no frame runs between
    // the call and these checks.
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_LT(Distance(a->transform()->position(), end), 0.01f);
    ASSERT_TRUE(StepUntil([&] { return Arrived(a); }, 10.0f));
    EXPECT_LT(FlatDistance(a->transform()->position(), {0, 0, 16}), 0.05f);
}

TEST_F(NavAgentTest, AutomaticLinkTraversalCrossesAtSpeed) {
    Surface(TwoPlatforms());
    // Start is at world z 10 and end at z 4, so the link leads only from the far platform to the
    // near one, the way this agent goes.
    Link({0, 0, 7}, {0, 0, 3}, {0, 0, -3}, false);  // one way, authored end to start
    NavMeshAgent* a = Agent("Runner", {0, 0, 16});
    ASSERT_TRUE(a->SetDestination({0, 0, -3}));
    bool crossed = false;
    Vec3 prev = a->transform()->position();
    float maxSpeed = 0.0f;
    ASSERT_TRUE(StepUntil(
        [&] {
            // StepUntil calls this before every frame, so being on the link is latched and each
            // frame's move is turned into m/s. That holds the crossing itself to the agent's speed
            // as well.
            crossed = crossed || a->isOnOffMeshLink();
            maxSpeed = std::max(maxSpeed, Distance(prev, a->transform()->position()) * 60.0f);
            prev = a->transform()->position();
            return Arrived(a);
        },
        15.0f));
    EXPECT_TRUE(crossed);
    EXPECT_LE(maxSpeed, a->speed * 1.001f);
    EXPECT_LT(FlatDistance(a->transform()->position(), {0, 0, -3}), 0.05f);

    // The link is one way: no way back.
    NavMeshPath back;
    NavMesh::CalculatePath({0, 0, -3}, {0, 0, 16}, NavMesh::AllAreas, back);
    EXPECT_EQ(back.status, NavMeshPathStatus::PathPartial);
}

TEST_F(NavAgentTest, SetPathKeepsPartialStatusAndStopsAtTheReachableEnd) {
    Surface(TwoPlatforms());
    NavMeshAgent* a = Agent("Walker", {0, 0, 0});
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {0, 0, 14}, NavMesh::AllAreas, path));
    ASSERT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_TRUE(a->SetPath(path));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
    ASSERT_TRUE(StepUntil([&] { return Arrived(a); }, 10.0f));
    // The path leads as far towards z 14 as the near platform allows, and the agent counts as
    // arrived at that end.
    EXPECT_NEAR(a->transform()->position().z, 4.5f, 0.2f);
    // A path without corners is refused, and the agent is left with none rather than with its
    // earlier one.
    NavMeshPath none;
    EXPECT_FALSE(a->SetPath(none));
    EXPECT_FALSE(a->hasPath());
}

TEST_F(NavAgentTest, WarpExternalMovesAndUpdatePosition) {
    Surface(WallWorld());
    NavMeshAgent* a = Agent("Walker", {-10, 0, -10});
    ASSERT_TRUE(a->Warp({5, 0.3f, -10}));
    // The point given was 0.3 m above the ground; Warp puts the agent down on the mesh.
    EXPECT_LT(Distance(a->transform()->position(), {5, 0, -10}), 0.05f);
    EXPECT_FALSE(a->Warp({100, 0, 100}));

    // Moving the transform from outside puts the agent there; its path is kept.
    ASSERT_TRUE(a->SetDestination({5, 0, -18}));
    a->transform()->SetPosition({-15, 0, -15});
    Frames(1);
    EXPECT_TRUE(a->hasPath());
    // The agent walks on within the same frame, so it may already be one frame's travel from where
    // it was put.
    EXPECT_LT(FlatDistance(a->transform()->position(), {-15, 0, -15}), a->speed / 60.0f + 0.01f);
    ASSERT_TRUE(StepUntil([&] { return Arrived(a); }));
    EXPECT_LT(FlatDistance(a->transform()->position(), {5, 0, -18}), 0.05f);

    // Far from any mesh: off the mesh until placed again.
    a->transform()->SetPosition({100, 0, 100});
    Frames(1);
    EXPECT_FALSE(a->isOnNavMesh());
    a->transform()->SetPosition({0, 0, -10});
    Frames(1);
    EXPECT_TRUE(a->isOnNavMesh());

    // With updatePosition off only the simulated position moves.
    const Vec3 parked = a->transform()->position();
    a->updatePosition = false;
    ASSERT_TRUE(a->SetDestination({0, 0, -15}));
    Frames(30);
    // The transform stays put while the simulated agent walks on, so the two positions part until
    // game code brings them together.
    EXPECT_EQ(a->transform()->position(), parked);
    EXPECT_LT(a->nextPosition().z, -10.5f);
}

TEST_F(NavAgentTest, SurfacesComeAndGoAndAgentsFollowTheirMesh) {
    NavMeshSurface* humanoid = Surface(WallWorld());
    const int big = NavMesh::GetAgentTypeIDByName("Big Agent");
    Surface(WallWorld(), big, "BigGround");
    NavMeshAgent* a = Agent("Walker", {5, 0, 5});
    EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_NE(NavMesh::GetNavMeshData(big), nullptr);

    // Takes away the mesh of type 0 only. The agent is bound to that type, so it loses its footing
    // although the other surface covers the same ground.
    humanoid->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(NavMesh::GetNavMeshData(0), nullptr);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, 10}));

    // A different agent type binds the agent to that type's mesh.
    a->agentTypeID = big;
    Frames(1);
    EXPECT_TRUE(a->isOnNavMesh());
    // Half a metre from the edge at x -20, where a 1 m radius does not fit. The agent is sent to
    // the nearest place it can stand, around x -19.
    ASSERT_TRUE(a->SetDestination({-19.5f, 0, -5}));
    ASSERT_TRUE(StepUntil([&] { return Arrived(a); }));
    const float x = a->transform()->position().x;
    EXPECT_GE(x, -19.05f) << "a big agent keeps its 1 m radius from the edge";
    EXPECT_LT(x, -18.5f);

    humanoid->SetEnabled(true);
    a->agentTypeID = 0;
    Frames(1);
    EXPECT_NE(NavMesh::GetNavMeshData(0), nullptr);
    EXPECT_TRUE(a->isOnNavMesh());
    // Disabling the agent takes it off the mesh at once, with no frame in between.
    a->SetEnabled(false);
    EXPECT_FALSE(a->isOnNavMesh());
}

TEST_F(NavAgentTest, BadContentIsLoggedNamingTheObject) {
    LogCapture log;
    Surface(WallWorld(), 99, "Floor9");
    Surface(WallWorld());
    // Only the end is wrong: z 40 lies beyond the ground while the start is on it, so the message
    // must name the end alone.
    Link({0, 0, 0}, {5, 0, 5}, {5, 0, 40});
    NavMeshAgent* ghost = Agent("Ghost", {0, 0, 0}, 99);
    NavMeshAgent* stray = Agent("Stray", {200, 0, 200});
    // Several frames, so that a complaint repeated every frame would show in the counts of 1
    // below.
    Frames(3);
    EXPECT_TRUE(log.Contains("NavMeshSurface on 'Floor9': unknown navigation agent type 99",
                             LogType::Error));
    EXPECT_EQ(log.Count("NavMeshAgent on 'Ghost': unknown navigation agent type 99"), 1);
    EXPECT_FALSE(ghost->isOnNavMesh());
    EXPECT_FALSE(ghost->SetDestination({1, 0, 1}));
    EXPECT_TRUE(log.Contains("SetDestination() can only be called", LogType::Error));
    EXPECT_EQ(log.Count("NavMeshAgent on 'Stray' is not close enough"), 1);
    EXPECT_EQ(
        log.Count(
            "NavMeshLink on 'Bridge': its end point is not on the navigation mesh 'Humanoid'"),
        1);
    EXPECT_FALSE(log.Contains("its start point"));
    EXPECT_FALSE(stray->isOnNavMesh());
    EXPECT_FALSE(stray->hasPath());
    EXPECT_EQ(stray->remainingDistance(), 0.0f);
}

TEST_F(NavAgentTest, SurfaceScopeLayersAgentsAndModifiers) {
    NavMeshSurface* s = Surface(NavGeometry{});
    GameObject* child = GameObject::Create("Child", s->transform());
    GameObject* other = GameObject::Create("Other");
    GameObject* walker = GameObject::Create("Walker");
    // An agent's object is kept out of the build together with its children, which is why Part is
    // expected to be left out even with every object and layer allowed.
    walker->AddComponent<NavMeshAgent>();
    GameObject* walkerPart = GameObject::Create("Part", walker->transform());
    GameObject* mud = GameObject::Create("Mud");
    // A modifier also covers the objects below it: Stone has none of its own and still gets area
    // 3.
    auto* m = mud->AddComponent<NavMeshModifier>();
    m->overrideArea = true;
    m->area = 3;
    GameObject* mudStone = GameObject::Create("Stone", mud->transform());
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<NavMeshModifier>()->ignoreFromBuild = true;
    GameObject* high = GameObject::Create("High");
    high->SetLayer(5);

    struct Case {
        GameObject* object;
        CollectObjects mode;
        int layerMask;
        bool collected;
        int area;
    };
    // The mask has one bit per layer: -1 lets every layer in, ~(1 << 5) all but layer 5, and 1 <<
    // 5 that one alone.
    for (const Case& c : {Case{other, CollectObjects::All, -1, true, 0},
                          Case{other, CollectObjects::Children, -1, false, 0},
                          Case{child, CollectObjects::Children, -1, true, 0},
                          Case{walkerPart, CollectObjects::All, -1, false, 0},
                          Case{mudStone, CollectObjects::All, -1, true, 3},
                          Case{hidden, CollectObjects::All, -1, false, 0},
                          Case{high, CollectObjects::All, ~(1 << 5), false, 0},
                          Case{high, CollectObjects::All, 1 << 5, true, 0}}) {
        s->collectObjects = c.mode;
        s->layerMask = c.layerMask;
        // Starts at a value no case expects, so a collected object whose area was never written
        // fails the check.
        int area = -1;
        EXPECT_EQ(s->ShouldCollect(*c.object, area), c.collected) << c.object->GetName();
        if (c.collected) {
            EXPECT_EQ(area, c.area) << c.object->GetName();
        }
    }
}

TEST_F(NavAgentTest, AuthoredSceneBuildsOnLoadAndAgentsUseItsLink) {
    LogCapture log;
    SceneManager::LoadScene("NavAuthored");
    Frames(2);
    // A bad field in the scene is logged without stopping the load; the other objects are still
    // there to be found.
    EXPECT_TRUE(log.Contains("component 'NavMeshAgent' field 'speed'", LogType::Error));
    EXPECT_EQ(log.Count("NavMeshAgent on 'BadAgent': unknown navigation agent type 42"), 1);
    auto* surface = GameObject::Find("Ground")->GetComponent<NavMeshSurface>();
    auto* a = GameObject::Find("Mouse")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(surface && a);
    EXPECT_FLOAT_EQ(a->speed, 5.0f);
    EXPECT_FLOAT_EQ(a->stoppingDistance, 0.25f);
    EXPECT_FALSE(a->autoTraverseOffMeshLink);
    EXPECT_FALSE(a->isOnNavMesh()) << "the authored surface has no geometry yet";

    // The surface was built empty on load. Adding geometry makes it build again by the next frame,
    // and the agent then finds its mesh without being placed anew.
    surface->AddSourceGeometry(TwoPlatforms());
    Frames(1);
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({0, 0, 15}));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    ASSERT_TRUE(StepUntil([&] { return a->isOnOffMeshLink(); }, 10.0f));
    // Game code may also cross in a single move: the transform is set on the far end first, then
    // the link is completed.
    a->transform()->SetPosition(a->currentOffMeshLinkData().endPos);
    a->CompleteOffMeshLink();
    ASSERT_TRUE(StepUntil([&] { return Arrived(a); }, 10.0f));
    // The authored stopping distance of 0.25 m plus some slack.
    EXPECT_LT(FlatDistance(a->transform()->position(), {0, 0, 15}), 0.3f);
}

}  // namespace

namespace {

// A field of pillars cut into many small polygons: a path across it runs through more of them
// than an agent's corridor starts with, and the agent follows it to its end, then back.
TEST_F(NavAgentTest, LongPathsThroughManyPolygonsAreFollowedToTheirEnd) {
    NavGeometry g;
    g.AddGrid({0, 0, 0}, {40, 40}, 8);
    // 81 pillars, 4 m apart, with every other row shifted by 2 m, so that no straight lane runs
    // through the rows and the paths have to bend.
    for (int x = 0; x < 9; ++x)
        for (int z = 0; z < 9; ++z)
            g.AddBox({-16.0f + 4.0f * x + (z % 2) * 2.0f, 1, -16.0f + 4.0f * z}, {1, 2, 1});
    Surface(g);
    NavMeshAgent* a = Agent("Walker", {-18, 0, -18});
    a->speed = 6.0f;
    a->acceleration = 40.0f;
    // One agent walks all three legs, each from where the last one ended, so whatever it keeps
    // from one long path must also serve the next.
    for (const Vec3 target : {Vec3{18, 0, 18}, Vec3{-18, 0, 17}, Vec3{-18, 0, -18}}) {
        ASSERT_TRUE(a->SetDestination(target));
        EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
        EXPECT_GT(a->path().corners.size(), 2u);
        EXPECT_TRUE(StepUntil([&] { return Arrived(a); }, 40.0f));
        EXPECT_LT(FlatDistance(a->transform()->position(), target), 0.1f);
    }
}

}  // namespace
