/*
 * Builds a small running world in the constructor and lets a benchmark fill it through the spawn
 * methods, each of which steps 120 frames before returning so that measuring starts on a settled
 * scene. Creatures assembles bare objects from components, while Presented and Items instantiate
 * authored templates. Both creature methods hand each brain its habitat, first zone and level data
 * before activating it, and collect it in the list that the two counting methods poll. Managers
 * and the frame loop are reached through static calls, so one instance has to be destroyed before
 * the next is built.
 */
#pragma once

// The benchmarks' creature world: a 120 m square meadow with a navigation mesh, the managers, a
// player and habitats of three zones each, into which creatures are spawned as the game spawns
// them.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_system.hpp"
#include "engine/anim/register.hpp"
#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/nav/register.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/register.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/transform.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/ai_spawn_info.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/creatures/habitat.hpp"
#include "game/creatures/habitat_zone.hpp"
#include "game/creatures/nav_mesh_graphic_grounding.hpp"
#include "game/creatures/npc_animator.hpp"
#include "game/creatures/npc_damage_taker.hpp"
#include "game/creatures/npc_manager.hpp"
#include "game/player/player_manager.hpp"
#include "game/session/register.hpp"
#include "tests/support/managers_fixture.hpp"

namespace bench_support {

using eng::Vec3;

// The default row of habitats lies around z = -30, and its nearest zone centre, (0, 0, -22), is 62
// m from here.
inline constexpr Vec3 kPlayerPos{0, 0, 40};
// Measured from here, the furthest zone centre of the six-habitat row, (42, 0, -30), is about 43 m
// away.
inline constexpr Vec3 kNearPlayerPos{0, 0, -20};  // every habitat within 50 m
// Presented picks from this list with a literal i % 6, so the divisor has to change together with
// the number of names.
inline constexpr const char* kModels[] = {"Spider", "Cat", "Mouse", "Squirrel", "Weasel", "Mantis"};

// Stands for the mouse's pickers and builders: hears what enters and leaves its reach.
struct ReachListener : eng::Component {
    void OnTriggerEnter(eng::Collider*) override { ++inside; }
    void OnTriggerExit(eng::Collider*) override { --inside; }
    // Enters less exits, hence the number of colliders overlapping now: three enters and one exit
    // leave 2.
    int inside = 0;
};

// A 120 m square meadow with habitats of three zones (six in a row, or `habitatCount` spread
// over a disc within the player's simulation range), the managers and a player.
class Meadow {
  public:
    explicit Meadow(int habitatCount = 6) {
        eng::Log::SetConsoleEnabled(false);
        eng::EngineConfig cfg;
        cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
        cfg.dataDir = "/tmp/brambleton-creatures-bench";
        eng::FrameLoop::Init(cfg);
        eng::RegisterNavComponents();
        eng::RegisterPhysicsComponents();
        eng::RegisterRenderComponents();
        eng::RegisterAnimComponents();
        RegisterAllGameComponents();
        managers_ = testing_support::BuildManagersObject();
        // Has to come before the lines below, which dereference Managers::player() and
        // Managers::npc() at once.
        Managers::ResolveManagers(managers_.Get());
        Managers::player()->Init();
        npc_ = Managers::npc();
        auto* go = eng::GameObject::Create("Spider", npc_->transform());
        // One archetype and one scheme serve every creature spawned here, whatever its model.
        archetype_ = go->AddComponent<EnemyArchetype>();
        archetype_->_type = AIType::Spider;
        archetype_->_aggroChance = 0.0f;
        auto* scheme =
            eng::GameObject::Create("Simple", go->transform())->AddComponent<EnemyScheme>();
        scheme_ = scheme;
        eng::NavGeometry g;
        g.AddGrid({0, 0, 0}, {120, 120}, 24);
        // Five walls at x = -40, -20, 0, 20 and 40, each 8 m wide, leave gaps of 12 m. They stand
        // at z = 10, between the habitat row and kPlayerPos, so paths from one to the other have
        // to bend. A centre at y = 1 with height 2 puts their base on the ground.
        for (int i = 0; i < 5; ++i)
            g.AddBox({-40.0f + 20.0f * i, 1, 10}, {8, 2, 1});
        // The walls exist in the navigation geometry alone; physics gets just the flat slab below.
        eng::GameObject::Create("Ground")->AddComponent<eng::NavMeshSurface>()->AddSourceGeometry(
            g);
        auto* ground = eng::GameObject::Create("GroundCollider");
        // The slab is 1 m thick, so a centre at -0.5 brings its top to y = 0, level with the
        // navigation grid.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<eng::BoxCollider>()->size = {120, 1, 120};
        player_ = eng::GameObject::Create("Player");
        player_->transform()->SetPosition(kPlayerPos);
        auto* reach = player_->AddComponent<eng::SphereCollider>();
        reach->isTrigger = true;
        reach->radius = 0.6f;
        player_->AddComponent<ReachListener>();
        auto* dt = player_->AddComponent<DamageTaker>();
        // Large enough that attacking creatures do not use the player up during a run.
        dt->maxHealth = dt->curHealth = 1e12f;
        Managers::player()->playerGO = player_;
        for (int h = 0; h < habitatCount; ++h) {
            auto* hg = eng::GameObject::Create("Habitat" + std::to_string(h));
            habitats_.push_back(hg->AddComponent<Habitat>());
            const Vec3 c = HabitatCentre(h, habitatCount);
            for (int z = 0; z < 3; ++z) {
                auto* zg = eng::GameObject::Create("Zone" + std::to_string(z), hg->transform());
                // The zones sit at offsets (0, 0), (6, 8) and (12, 0) from the habitat's centre,
                // forming a triangle.
                zg->transform()->SetPosition(c + Vec3{6.0f * z, 0, 8.0f * (z % 2)});
                zg->AddComponent<HabitatZone>()->radius = 5.0f;
            }
        }
        eng::FrameLoop::StepFrames(1);
    }
    ~Meadow() {
        // Registrations and manager state are static and would outlive this object, so they are
        // cleared along with the frame loop.
        Managers::ClearRegistrations();
        Managers::ResetState();
        eng::FrameLoop::Reset();
    }
    void Creatures(int n, bool aggressive) {
        // Set on the shared archetype before the loop builds any level data from it.
        archetype_->_isAlwaysAggressive = aggressive;
        for (int i = 0; i < n; ++i) {
            Habitat* h = habitats_[static_cast<size_t>(i) % habitats_.size()];
            auto* go = eng::GameObject::Create("Spider" + std::to_string(i));
            // Stays inactive until InitSpawn has delivered the arguments, so that no component
            // becomes active without them.
            go->SetActive(false);
            const Vec3 home = h->Zones().front()->Center();
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
            // Aggressive creatures start on a 4 m ring around kPlayerPos: with n = 4, creature 1
            // gets a quarter turn and stands at (0, 0, 44). The others start on the centre of
            // their habitat's first zone, several on one spot once n exceeds the number of
            // habitats.
            go->transform()->SetPosition(
                aggressive ? kPlayerPos + Vec3{4.0f * std::cos(a), 0, 4.0f * std::sin(a)} : home);
            auto* info = go->AddComponent<AISpawnInfo>();
            go->AddComponent<eng::NavMeshAgent>();
            go->AddComponent<NpcDamageTaker>();
            brains.push_back(go->AddComponent<AIBrain>());
            auto args = std::make_shared<AISpawnArgs>();
            args->habitat = h;
            args->spawnZone = h->Zones().front();
            args->enemyLevelData = std::make_unique<EnemyLevelData>(npc_, archetype_, scheme_,
                                                                    EnemyRole::Simple, 1, 0.0f);
            info->InitSpawn(args);
            go->SetActive(true);
        }
        eng::FrameLoop::StepFrames(120);  // past the first paths
    }
    // N patrolling creatures from the authored templates, the player among their habitats;
    // `crowded` puts them all into the first habitat.
    void Presented(int n, bool crowded = false) {
        player_->transform()->SetPosition(kNearPlayerPos);
        for (int i = 0; i < n; ++i) {
            // Dealt out in turn. With six habitats this runs in step with the six models, so each
            // habitat receives a single kind, whereas crowding mixes all the kinds in the first.
            Habitat* h = habitats_[crowded ? 0 : static_cast<size_t>(i) % habitats_.size()];
            auto* go = eng::Prefabs::Instantiate(std::string("creatures/") + kModels[i % 6]);
            go->SetActive(false);
            go->transform()->SetPosition(h->Zones().front()->Center());
            auto args = std::make_shared<AISpawnArgs>();
            args->habitat = h;
            args->spawnZone = h->Zones().front();
            args->enemyLevelData = std::make_unique<EnemyLevelData>(npc_, archetype_, scheme_,
                                                                    EnemyRole::Simple, 1, 0.0f);
            // The template itself has to carry AISpawnInfo and AIBrain, as nothing is added to it
            // here.
            go->GetComponent<AISpawnInfo>()->InitSpawn(args);
            go->SetActive(true);
            brains.push_back(go->GetComponent<AIBrain>());
        }
        eng::FrameLoop::StepFrames(120);
    }
    // N items of the authored templates lying on the meadow around the player, out of its reach.
    void Items(int n) {
        static const char* const kinds[] = {"Berry", "Branch", "Corn", "MushroomGood"};
        for (int i = 0; i < n; ++i) {
            // Turning by the golden angle, about 137.5 degrees, spreads the items without visible
            // arms.
            const float a = 2.39996f * static_cast<float>(i);
            // The square root keeps items from bunching near the middle, and the added 3 m keeps
            // them clear of the 0.6 m reach. With n = 100 the radius grows from about 5.1 m to
            // 32.9 m.
            const float r = 3.0f + 30.0f * std::sqrt((static_cast<float>(i) + 0.5f) / n);
            eng::Prefabs::Instantiate(std::string("items/") + kinds[i % 4],
                                      kNearPlayerPos + Vec3{r * std::cos(a), 0.3f, r * std::sin(a)},
                                      eng::Quat::Identity());
        }
        // Items are placed relative to the constant, not to the player, so moving the player last
        // does not shift them.
        player_->transform()->SetPosition(kNearPlayerPos);
        eng::FrameLoop::StepFrames(120);
    }
    int Culled() const {
        int n = 0;
        for (const AIBrain* b : brains)
            n += b->IsRenderDisabled() ? 1 : 0;
        return n;
    }
    int InCombat() const {
        int n = 0;
        for (const AIBrain* b : brains)
            n += b->IsInCombat() ? 1 : 0;
        return n;
    }
    // Non-owning pointers to the scene's components. Both creature methods append, so calling them
    // in turn adds up in the counts above.
    std::vector<AIBrain*> brains;

  private:
    static Vec3 HabitatCentre(int h, int count) {
        // Up to six habitats form a row at x = -30, -18, -6, 6, 18 and 30.
        if (count <= 6) return {-30.0f + 12.0f * h, 0, -30};
        const float r = 30.0f * std::sqrt((static_cast<float>(h) + 0.5f) / count);
        const float a = 2.39996f * static_cast<float>(h);
        // Zones extend 12 m in x and 8 m in z from the centre returned here, so half of that is
        // taken off to put their middle on the disc point. For h = 0 of 24, r is about 4.3 and the
        // result about (-1.7, 0, -24).
        return kNearPlayerPos + Vec3{r * std::cos(a) - 6.0f, 0, r * std::sin(a) - 4.0f};
    }

    eng::Ref<eng::GameObject> managers_;
    NpcManager* npc_ = nullptr;
    EnemyArchetype* archetype_ = nullptr;
    EnemyScheme* scheme_ = nullptr;
    eng::GameObject* player_ = nullptr;
    std::vector<Habitat*> habitats_;
};

}  // namespace bench_support
