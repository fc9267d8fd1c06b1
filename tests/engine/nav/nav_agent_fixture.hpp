/*
 * Sets up an engine with navigation for the agent tests and gives them short ways to place
 * surfaces, agents and links in the scene. Objects made here are only configured; tests then run
 * frames, mostly through StepUntil, to let agents move.
 */
#pragma once

#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_mesh_link.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/nav/register.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "tests/engine/nav/nav_fixture.hpp"
#include "tests/support/engine_fixture.hpp"

namespace navtest {

// A running engine with the navigation components and system registered.
class NavAgentTest : public EngineTest {
  protected:
    std::string ContentRoot() const override {
        return std::string(BRAMBLETON_SOURCE_DIR) + "/tests/engine/nav/content";
    }
    void SetUp() override {
        EngineTest::SetUp();
        // The settings are global, so they are reset before each test and again after it.
        eng::NavSettings::ResetToDefaults();
        eng::RegisterNavComponents();
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::NavSettings::ResetToDefaults();
    }
    eng::NavMeshSurface* Surface(const NavGeometry& g, int type = 0, const char* name = "Ground") {
        auto* s = eng::GameObject::Create(name)->AddComponent<eng::NavMeshSurface>();
        s->agentTypeID = type;
        s->AddSourceGeometry(g);
        return s;
    }
    eng::NavMeshAgent* Agent(const char* name, Vec3 pos, int type = 0) {
        auto* go = eng::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* a = go->AddComponent<eng::NavMeshAgent>();
        a->agentTypeID = type;
        return a;
    }
    eng::NavMeshLink* Link(Vec3 at, Vec3 start, Vec3 end, bool bidirectional = true) {
        // The end points are local to the link object, so the world positions are at + start and
        // at + end.
        auto* l = eng::GameObject::Create("Bridge")->AddComponent<eng::NavMeshLink>();
        l->transform()->SetPosition(at);
        l->startPoint = start;
        l->endPoint = end;
        l->bidirectional = bidirectional;
        return l;
    }
    // Steps frames until `done` holds (true) or `seconds` of frames ran out (false).
    template <class Fn>
    bool StepUntil(Fn done, float seconds = 30.0f) {
        const int frames = static_cast<int>(seconds * 60.0f);
        // The condition is tested before each frame and once after the last, so a callback may
        // also record per-frame values.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    static bool Arrived(eng::NavMeshAgent* a) {
        // An agent without a path has a remaining distance of 0 and counts as arrived too, so
        // check that SetDestination succeeded first. The speed limit is 1e-4 m/s, compared
        // squared.
        return !a->pathPending() && a->remainingDistance() <= a->stoppingDistance + 1e-3f &&
               a->velocity().SqrLength() < 1e-8f;
    }
};

}  // namespace navtest
