// Creature brains per frame on a real navigation mesh.
//   BM_EmptyFrame: the frame loop over the same world without creatures (the baseline).
//   BM_PatrolFrame/N: N creatures patrolling the zones of six habitats (brains, patrol zone
//   choice, path finding and the agents that walk the paths), the player out of their reach.
//   BM_FightFrame/N: N always-aggressive creatures around the player, pursuing and striking.
//   BM_Perception/N: one detection test for each of N creatures.
//   BM_SimulatedFrame/N: N creatures made from the authored templates (models, animators, the
//   animation driver, ground correction, corpse sources), all within the simulation range of
//   the player, patrolling: brains, perception, patrol, agents and presentation in one frame.
//   The parts of that frame, each timed alone over the same world: BM_PartAgents (the agents'
//   step), BM_PartAnimators (the animators' step), BM_PartPresentation (the animation driver,
//   ground correction and the see-through test at its 1 s period), BM_PartPerception (the
//   detection test at its 0.1 s period), BM_PartPhysics (one fixed step: the creatures' trigger
//   spheres; a 60 Hz frame holds 0.83 of the 50 Hz steps). The brains' routines and patrol are
//   the rest of the frame.
#include <benchmark/benchmark.h>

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

namespace {

using eng::Vec3;

constexpr Vec3 kPlayerPos{0, 0, 40};
constexpr Vec3 kNearPlayerPos{0, 0, -20};  // every habitat within 50 m
constexpr float kFrame = 1.0f / 60.0f;
const char* const kModels[] = {"Spider", "Cat", "Mouse", "Squirrel", "Weasel", "Mantis"};

// A 120 m square meadow with six habitats of three zones, the managers and a player.
class Meadow {
  public:
    Meadow() {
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
        Managers::ResolveManagers(managers_.Get());
        Managers::player()->Init();
        npc_ = Managers::npc();
        auto* go = eng::GameObject::Create("Spider", npc_->transform());
        archetype_ = go->AddComponent<EnemyArchetype>();
        archetype_->_type = AIType::Spider;
        archetype_->_aggroChance = 0.0f;
        auto* scheme =
            eng::GameObject::Create("Simple", go->transform())->AddComponent<EnemyScheme>();
        scheme_ = scheme;
        eng::NavGeometry g;
        g.AddGrid({0, 0, 0}, {120, 120}, 24);
        for (int i = 0; i < 5; ++i)
            g.AddBox({-40.0f + 20.0f * i, 1, 10}, {8, 2, 1});
        eng::GameObject::Create("Ground")->AddComponent<eng::NavMeshSurface>()->AddSourceGeometry(
            g);
        auto* ground = eng::GameObject::Create("GroundCollider");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<eng::BoxCollider>()->size = {120, 1, 120};
        player_ = eng::GameObject::Create("Player");
        player_->transform()->SetPosition(kPlayerPos);
        auto* dt = player_->AddComponent<DamageTaker>();
        dt->maxHealth = dt->curHealth = 1e12f;
        Managers::player()->playerGO = player_;
        for (int h = 0; h < 6; ++h) {
            auto* hg = eng::GameObject::Create("Habitat" + std::to_string(h));
            habitats_.push_back(hg->AddComponent<Habitat>());
            const Vec3 c{-30.0f + 12.0f * h, 0, -30};
            for (int z = 0; z < 3; ++z) {
                auto* zg = eng::GameObject::Create("Zone" + std::to_string(z), hg->transform());
                zg->transform()->SetPosition(c + Vec3{6.0f * z, 0, 8.0f * (z % 2)});
                zg->AddComponent<HabitatZone>()->radius = 5.0f;
            }
        }
        eng::FrameLoop::StepFrames(1);
    }
    ~Meadow() {
        Managers::ClearRegistrations();
        Managers::ResetState();
        eng::FrameLoop::Reset();
    }
    void Creatures(int n, bool aggressive) {
        archetype_->_isAlwaysAggressive = aggressive;
        for (int i = 0; i < n; ++i) {
            Habitat* h = habitats_[static_cast<size_t>(i) % habitats_.size()];
            auto* go = eng::GameObject::Create("Spider" + std::to_string(i));
            go->SetActive(false);
            const Vec3 home = h->Zones().front()->Center();
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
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
    // N patrolling creatures from the authored templates, the player among their habitats.
    void Presented(int n) {
        player_->transform()->SetPosition(kNearPlayerPos);
        for (int i = 0; i < n; ++i) {
            Habitat* h = habitats_[static_cast<size_t>(i) % habitats_.size()];
            auto* go = eng::Prefabs::Instantiate(std::string("creatures/") + kModels[i % 6]);
            go->SetActive(false);
            go->transform()->SetPosition(h->Zones().front()->Center());
            auto args = std::make_shared<AISpawnArgs>();
            args->habitat = h;
            args->spawnZone = h->Zones().front();
            args->enemyLevelData = std::make_unique<EnemyLevelData>(npc_, archetype_, scheme_,
                                                                    EnemyRole::Simple, 1, 0.0f);
            go->GetComponent<AISpawnInfo>()->InitSpawn(args);
            go->SetActive(true);
            brains.push_back(go->GetComponent<AIBrain>());
        }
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
    std::vector<AIBrain*> brains;

  private:
    eng::Ref<eng::GameObject> managers_;
    NpcManager* npc_ = nullptr;
    EnemyArchetype* archetype_ = nullptr;
    EnemyScheme* scheme_ = nullptr;
    eng::GameObject* player_ = nullptr;
    std::vector<Habitat*> habitats_;
};

void BM_EmptyFrame(benchmark::State& state) {
    Meadow m;
    for (auto _ : state)
        eng::FrameLoop::StepFrames(1);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_PatrolFrame(benchmark::State& state) {
    Meadow m;
    m.Creatures(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        eng::FrameLoop::StepFrames(1);
}
BENCHMARK(BM_PatrolFrame)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_FightFrame(benchmark::State& state) {
    Meadow m;
    m.Creatures(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        eng::FrameLoop::StepFrames(1);
    state.counters["inCombat"] = m.InCombat();
}
BENCHMARK(BM_FightFrame)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_Perception(benchmark::State& state) {
    Meadow m;
    m.Creatures(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        for (AIBrain* b : m.brains)
            benchmark::DoNotOptimize(b->IsEnemyDetected());
}
BENCHMARK(BM_Perception)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_SimulatedFrame(benchmark::State& state) {
    Meadow m;
    m.Presented(static_cast<int>(state.range(0)));
    for (auto _ : state)
        eng::FrameLoop::StepFrames(1);
    state.counters["culled"] = m.Culled();
}
BENCHMARK(BM_SimulatedFrame)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_PartAgents(benchmark::State& state) {
    Meadow m;
    m.Presented(static_cast<int>(state.range(0)));
    for (auto _ : state)
        eng::NavSystem::Get().PreLateUpdate(kFrame);
}
BENCHMARK(BM_PartAgents)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_PartAnimators(benchmark::State& state) {
    Meadow m;
    m.Presented(static_cast<int>(state.range(0)));
    for (auto _ : state)
        eng::AnimSystem::Get().PreLateUpdate(kFrame);
}
BENCHMARK(BM_PartAnimators)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_PartPresentation(benchmark::State& state) {
    Meadow m;
    m.Presented(static_cast<int>(state.range(0)));
    std::vector<NpcAnimator*> drivers;
    std::vector<NavMeshGraphicGrounding*> grounds;
    for (AIBrain* b : m.brains) {
        drivers.push_back(b->GetComponent<NpcAnimator>());
        grounds.push_back(b->GetComponent<NavMeshGraphicGrounding>());
    }
    int frame = 0;
    for (auto _ : state) {
        for (NpcAnimator* d : drivers)
            d->LateUpdate();
        for (NavMeshGraphicGrounding* g : grounds)
            g->LateUpdate();
        if (++frame % 60 == 0)  // the see-through test runs once a second
            for (AIBrain* b : m.brains)
                benchmark::DoNotOptimize(b->IsTransparent());
    }
}
BENCHMARK(BM_PartPresentation)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_PartPhysics(benchmark::State& state) {
    Meadow m;
    m.Presented(static_cast<int>(state.range(0)));
    for (auto _ : state)
        eng::PhysicsSystem::Get().FixedStep(0.02f);
}
BENCHMARK(BM_PartPhysics)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_PartPerception(benchmark::State& state) {
    Meadow m;
    m.Presented(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state)
        if (++frame % 6 == 0)  // every brain looks once per 0.1 s
            for (AIBrain* b : m.brains)
                benchmark::DoNotOptimize(b->IsEnemyDetected());
}
BENCHMARK(BM_PartPerception)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
