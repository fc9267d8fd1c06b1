#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"

namespace eng::test {

// Runs each test on a fresh world driven by the headless frame loop.
class PhysicsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static const bool once = [] {
            FrameLoop::Init(EngineConfig{});
            Log::SetConsoleEnabled(false);
            return true;
        }();
        (void)once;
    }
    void TearDown() override { FrameLoop::Reset(); }

    template <class T>
    static T* Make(const std::string& name, Vec3 position, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->SetLayer(layer);
        return go->AddComponent<T>();
    }
    static BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size, int layer = 0,
                            bool trigger = false) {
        auto* b = Make<BoxCollider>(name, position, layer);
        b->size = size;
        b->isTrigger = trigger;
        b->Refresh();
        return b;
    }
    static SphereCollider* Sphere(const std::string& name, Vec3 position, float radius,
                                  int layer = 0, bool trigger = false) {
        auto* s = Make<SphereCollider>(name, position, layer);
        s->radius = radius;
        s->isTrigger = trigger;
        s->Refresh();
        return s;
    }
    // A floor of 40 x 40 whose top is at y = top.
    static BoxCollider* Floor(float top = 0.0f, int layer = 0) {
        return Box("Floor", {0, top - 0.5f, 0}, {40, 1, 40}, layer);
    }
    static void Frames(int n) { FrameLoop::StepFrames(n); }
    // Frames of exactly one fixed step each.
    static void FixedSteps(int n) {
        for (int i = 0; i < n; ++i)
            FrameLoop::Step(Time::fixedDeltaTime());
    }
    // A frame without a fixed step (its end still runs deferred destruction).
    static void EndFrame() { FrameLoop::Step(0.0f); }
};

}  // namespace eng::test
