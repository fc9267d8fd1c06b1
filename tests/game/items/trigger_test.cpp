/*
 * Moves two balls in and out of a trigger box and counts the enter and exit events it relays. The
 * box reaches from -1 to 1 on each axis, and the balls start at x = 10, outside it.
 */
#include <gtest/gtest.h>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/items/trigger.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

class TriggerTest : public EngineTest {
  protected:
    // Frames as long as the fixed time step let physics advance once per frame.
    static void FixedSteps(int n) {
        for (int i = 0; i < n; ++i)
            eng::FrameLoop::Step(eng::Time::fixedDeltaTime());
    }
    eng::SphereCollider* Ball(const char* name, int layer) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition({10, 0, 0});
        auto* s = go->AddComponent<eng::SphereCollider>();
        s->radius = 0.25f;
        s->Refresh();
        return s;
    }
};

TEST_F(TriggerTest, OnlyCollidersOnTheMaskedLayersAreRelayed) {
    eng::GameObject* site = eng::GameObject::Create("Site");
    auto* box = site->AddComponent<eng::BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    box->Refresh();
    auto* trigger = site->AddComponent<Trigger>();
    trigger->layerMask = 1u << 8;
    int enters = 0, exits = 0;
    auto a = trigger->TriggerEnterEvent.Connect([&] { ++enters; });
    auto b = trigger->TriggerExitEvent.Connect([&] { ++exits; });
    eng::SphereCollider* player = Ball("Player", 8);
    eng::SphereCollider* rock = Ball("Rock", 0);
    FixedSteps(1);

    // The rock on layer 0 enters first and alone, so an enter counted here would mean the mask for
    // layer 8 was ignored.
    rock->transform()->SetPosition({0, 0, 0});
    FixedSteps(2);
    EXPECT_EQ(enters, 0);
    player->transform()->SetPosition({0.5f, 0, 0});
    FixedSteps(2);
    EXPECT_EQ(enters, 1);
    // Both balls leave together, yet one exit is expected: the mask filters exits as well.
    player->transform()->SetPosition({5, 0, 0});
    rock->transform()->SetPosition({5, 0, 5});
    FixedSteps(2);
    EXPECT_EQ(exits, 1);
}

}  // namespace
