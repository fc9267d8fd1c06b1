// Creature brains per frame on a real navigation mesh.
//   BM_EmptyFrame: the frame loop over the same world without creatures (the baseline).
//   BM_PatrolFrame/N: N creatures patrolling the zones of six habitats (brains, patrol zone
//   choice, path finding and the agents that walk the paths), the player out of their reach.
//   BM_FightFrame/N: N always-aggressive creatures around the player, pursuing and striking.
//   BM_Perception/N: one detection test for each of N creatures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/nav/register.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/ai_spawn_info.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/creatures/habitat.hpp"
#include "game/creatures/habitat_zone.hpp"
#include "game/creatures/npc_damage_taker.hpp"
#include "game/creatures/npc_manager.hpp"
#include "game/player/player_manager.hpp"
#include "tests/support/managers_fixture.hpp"

namespace {

using eng::Vec3;

constexpr Vec3 kPlayerPos{0, 0, 40};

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
        player_ = eng::GameObject::Create("Player");
        player_->transform()->SetPosition(kPlayerPos);
        auto* dt = player_->AddComponent<DamageTaker>();
        dt->maxHealth = dt->curHealth = 1e12f;
        Managers::player()->playerGO = player_;
        for (int h = 0; h < 6; ++h) {
            auto* hg = eng::GameObject::Create("Habitat" + std::to_string(h));
            habitats_.push_back(hg->AddComponent<Habitat>());
            const Vec3 c{-45.0f + 18.0f * h, 0, -30};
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

}  // namespace

BENCHMARK_MAIN();
