#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/nav/nav_settings.hpp"
#include "engine/nav/register.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/transform.hpp"
#include "game/family/family_drink_position_resolver.hpp"
#include "game/family/family_follower.hpp"
#include "game/family/player_escort_pos_distributor.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/items/water.hpp"
#include "tests/support/engine_fixture.hpp"

namespace family_testing {

// A follower that counts its task hooks.
class CountingFollower : public FamilyFollower {
  public:
    const char* KindName() const override { return "test"; }
    void OnWatedDrinked(Water* water) override { drank.push_back(water); }
    void OnItemRuined(RuinItem*) override { ++ruined; }
    std::vector<Water*> drank;
    int ruined = 0;
};

// A flat 60 m walkable floor at y 0, a player at the origin facing +z with the escort grid and
// the drink resolver, and followers placed in the formation on demand.
class FollowerWorldTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::NavSettings::ResetToDefaults();
        eng::RegisterNavComponents();
        eng::NavGeometry g;
        g.AddGrid({0, 0, 0}, {60, 60}, 12);
        // Followers walk as "SmallAgent" outside the forest; a mesh for every agent type.
        for (int i = 0; i < eng::NavMesh::GetSettingsCount(); ++i) {
            auto* surface = eng::GameObject::Create("Ground")->AddComponent<eng::NavMeshSurface>();
            surface->agentTypeID = eng::NavMesh::GetSettingsByIndex(i).agentTypeID;
            surface->collectObjects = eng::CollectObjects::Children;
            surface->AddSourceGeometry(g);
            surface->BuildNavMesh();
        }
        player = eng::GameObject::Create("Player");
        escort = player->AddComponent<PlayerEscortPosDistributor>();
        resolver = player->AddComponent<FamilyDrinkPositionResolver>();
        PlayerComponentCache::Initialize(player);
    }
    void TearDown() override {
        ItemHoldRegistry::ReleaseAll();
        PlayerComponentCache::Clear();
        EngineTest::TearDown();
    }

    CountingFollower* Follower(const std::string& name = "Follower") {
        auto* go = eng::GameObject::Create(name);
        auto* agent = go->AddComponent<eng::NavMeshAgent>();
        agent->radius = 0.3f;
        auto* f = go->AddComponent<CountingFollower>();
        f->Initialize();
        EXPECT_TRUE(f->TryRelocateToFollowPos());
        return f;
    }

    // A water trigger box, as the pond's drinking places are authored.
    Water* MakeWater(eng::Vec3 centre, eng::Vec3 size, const std::string& name = "Water") {
        auto* go = eng::GameObject::Create(name);
        go->SetLayer(eng::Layers::NameToLayer("Water"));
        go->transform()->SetPosition(centre);
        auto* box = go->AddComponent<eng::BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        auto* water = go->AddComponent<Water>();
        eng::Physics::SyncTransforms();
        return water;
    }

    // A solid box on the default layer (a branch or a rock over the water).
    void MakeCover(eng::Vec3 centre, eng::Vec3 size) {
        auto* go = eng::GameObject::Create("Cover");
        go->transform()->SetPosition(centre);
        go->AddComponent<eng::BoxCollider>()->size = size;
        eng::Physics::SyncTransforms();
    }

    template <class Fn>
    bool StepUntil(Fn done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    eng::GameObject* player = nullptr;
    PlayerEscortPosDistributor* escort = nullptr;
    FamilyDrinkPositionResolver* resolver = nullptr;
};

}  // namespace family_testing
