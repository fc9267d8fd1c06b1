// Holes manager costs on the authored storage records: a large food reward spread over the heaps
// (the moneybag's 300 points), paying a build price out of heaps and extra points, and the
// proportional heap spend over nearly empty records (the most passes).
#include <benchmark/benchmark.h>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/game_object.hpp"
#include "game/world/holes_manager.hpp"

namespace {

using ItemType = HolesManager::ItemType;

// A holes manager with the shipped game's storage records, torn down afterwards.
class Holes {
  public:
    Holes() {
        eng::Log::SetConsoleEnabled(false);
        eng::FrameLoop::Init(eng::EngineConfig{});
        holes = eng::GameObject::Create("HolesManager")->AddComponent<HolesManager>();
        holes->storageResources = {
            {ItemType::Corn, 0, 60},          {ItemType::Berry, 0, 60},
            {ItemType::MushroomGood, 0, 40},  {ItemType::Cheese, 0, 40},
            {ItemType::Bread, 0, 40},         {ItemType::CatFood, 0, 40},
            {ItemType::Branch, 0, 30},        {ItemType::Hay, 0, 30},
            {ItemType::Coin, 0, 20},          {ItemType::Paper, 0, 15},
            {ItemType::Thread, 0, 15},        {ItemType::Handkerchief, 0, 10},
            {ItemType::Spounge, 0, 5},        {ItemType::MousetrapPart1, 0, 1},
            {ItemType::MousetrapPart2, 0, 1}, {ItemType::MousetrapPart3, 0, 1},
            {ItemType::DuckToy, 0, 1}};
        holes->Init();
    }
    ~Holes() { eng::FrameLoop::Reset(); }
    void Empty() {
        for (auto& r : holes->storageResources)
            r.curCount = 0;
        holes->extraFoodPoints = 0;
    }
    HolesManager* holes = nullptr;
};

void BM_AddFoodReward(benchmark::State& state) {
    Holes h;
    for (auto _ : state) {
        h.Empty();
        h.holes->AddFood(300, ResourceAddedReason::BuildingReward);
        benchmark::DoNotOptimize(h.holes->extraFoodPoints);
    }
}
BENCHMARK(BM_AddFoodReward);

void BM_SpendFoodPrice(benchmark::State& state) {
    Holes h;
    for (auto _ : state) {
        state.PauseTiming();
        h.Empty();
        h.holes->AddFood(200, ResourceAddedReason::Cheat);
        state.ResumeTiming();
        benchmark::DoNotOptimize(h.holes->SpendFood(150, ResourceSpentReason::BuildUpgrade));
    }
}
BENCHMARK(BM_SpendFoodPrice);

void BM_SpendStorageFoodManyPasses(benchmark::State& state) {
    Holes h;
    for (auto _ : state) {
        state.PauseTiming();
        h.Empty();
        for (auto& r : h.holes->storageResources)
            r.curCount = r.maxCount;  // every heap full, then spend almost all of it
        state.ResumeTiming();
        benchmark::DoNotOptimize(h.holes->SpendStorageFoodPoints(h.holes->CurStoragesFood() - 1,
                                                                 ResourceSpentReason::Repair));
    }
}
BENCHMARK(BM_SpendStorageFoodManyPasses);

}  // namespace

BENCHMARK_MAIN();
