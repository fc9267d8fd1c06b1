// Quest spawner costs: one choice over 60 quests (ten important ones that cannot start, fifty
// collection quests over five categories, the roulette and the start of the chosen quest,
// followed by its cancel), and one quest event handed through the input hub to the current
// quest.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/player/player_manager.hpp"
#include "game/progression/collect_quests.hpp"
#include "game/progression/needs_quests.hpp"
#include "game/progression/place_quests.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/quest_spawner.hpp"
#include "game/world/holes_manager.hpp"

namespace {

using ItemType = HolesManager::ItemType;

// Registered player, holes and quest managers and a spawner over the quests a benchmark adds.
class Quests {
  public:
    // The engine is initialised before the first game object is created. Each manager is
    // registered as soon as it is set up, because the benchmarks later reach some of this state
    // through static calls rather than through this object.
    Quests() {
        eng::Log::SetConsoleEnabled(false);
        eng::FrameLoop::Init(eng::EngineConfig{});
        player = eng::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        ManagerSingleton<PlayerManager>::TryRegisterInstance(player);
        player->curLocation = LocationType::House;
        holes = eng::GameObject::Create("HolesManager")->AddComponent<HolesManager>();
        // The storages are filled in before Init runs on the component, and the holes manager is
        // registered only after that, so nobody finds it half prepared through the singleton.
        holes->storageResources = {{ItemType::Branch, 0, 30},
                                   {ItemType::Hay, 0, 30},
                                   {ItemType::Paper, 0, 15},
                                   {ItemType::Thread, 0, 15},
                                   {ItemType::Coin, 0, 20}};
        holes->Init();
        ManagerSingleton<HolesManager>::TryRegisterInstance(holes);
        auto* managerObject = eng::GameObject::Create("QuestManager");
        manager = managerObject->AddComponent<QuestManager>();
        ManagerSingleton<QuestManager>::TryRegisterInstance(manager);
        // The spawner hangs below the manager's object and Add hangs the quests below the spawner,
        // giving a three-level tree: manager, spawner, quests.
        spawner = eng::GameObject::Create("Quests", managerObject->transform())
                      ->AddComponent<QuestSpawner>();
        manager->questSpawner = spawner;
    }
    // Registrations are static and would outlive this object, so they are cleared in reverse order
    // of registration before the engine is reset. The library may call a benchmark function
    // several times while it settles on an iteration count, and each call builds a new fixture.
    ~Quests() {
        ManagerSingleton<QuestManager>::ClearRegistration();
        ManagerSingleton<HolesManager>::ClearRegistration();
        ManagerSingleton<PlayerManager>::ClearRegistration();
        eng::FrameLoop::Reset();
        ModCharRegistry::Clear();
    }
    // Q must have the category and _needProgressRange members. Call this before Begin; the
    // returned pointer is for further set-up and is not owned by the caller.
    template <class Q>
    Q* Add(const std::string& name, QuestCategory category, FloatRange range) {
        auto* q = eng::GameObject::Create(name, spawner->transform())->AddComponent<Q>();
        q->category = category;
        q->_needProgressRange = range;
        return q;
    }
    // Starts the spawner over the quests added so far.
    void Begin() {
        // Whatever quest that frame may have started is cancelled straight after, so the
        // benchmark's own ChoiceQuest call begins with none active.
        eng::FrameLoop::StepFrames(1);
        spawner->CancelQuest();
    }

    // Plain pointers to components created through the engine; the destructor deletes none of
    // them.
    PlayerManager* player = nullptr;
    HolesManager* holes = nullptr;
    QuestManager* manager = nullptr;
    QuestSpawner* spawner = nullptr;
};

void BM_ChoiceOverSixtyQuests(benchmark::State& state) {
    Quests q;
    for (int i = 0; i < 5; ++i) {
        q.Add<SatisfyHungerQuest>("Hunger" + std::to_string(i), QuestCategory::Important, {60, 80});
        q.Add<CureQuest>("Cure" + std::to_string(i), QuestCategory::Important, {70, 90});
    }
    const QuestCategory categories[] = {QuestCategory::Collecting, QuestCategory::Exploring,
                                        QuestCategory::Family, QuestCategory::Hunting,
                                        QuestCategory::SpecialItems};
    const ItemType kinds[] = {ItemType::Branch, ItemType::Hay, ItemType::Paper, ItemType::Thread};
    // The two remainders spread the quests evenly: ten per category, and a category and resource
    // pair repeats only after twenty quests. For example, i = 7 gives Family (7 % 5 = 2) and
    // Thread (7 % 4 = 3).
    for (int i = 0; i < 50; ++i) {
        auto* collect = q.Add<CollectResourcePickupQuest>("Collect" + std::to_string(i),
                                                          categories[i % 5], {2, 6});
        collect->resourceType = kinds[i % 4];
        collect->maxPartToStart = 0.9f;
    }
    // The chances add up to 85, not 100, and Important has no entry.
    q.spawner->categoriesChances = {{QuestCategory::Collecting, 40},
                                    {QuestCategory::Exploring, 10},
                                    {QuestCategory::Family, 10},
                                    {QuestCategory::Hunting, 10},
                                    {QuestCategory::SpecialItems, 15}};
    q.Begin();
    // An untimed trial run: if nothing can be chosen, the benchmark reports an error instead of
    // timing empty choices.
    q.spawner->ChoiceQuest();
    if (!q.spawner->CurQuest()) state.SkipWithError("no quest chosen");
    q.spawner->CancelQuest();
    for (auto _ : state) {
        q.spawner->ChoiceQuest();
        benchmark::DoNotOptimize(q.spawner->CurQuest());
        // Cancelling is inside the timed loop because the next choice has to start without a
        // current quest, so the reported time covers both.
        q.spawner->CancelQuest();
    }
}
BENCHMARK(BM_ChoiceOverSixtyQuests)->Unit(benchmark::kMicrosecond);

void BM_QuestEventToTheCurrentQuest(benchmark::State& state) {
    Quests q;
    q.Add<RuiningQuest>("Ruining", QuestCategory::Exploring, {1000000000, 1000000000});
    // One category holding one quest leaves the roulette a single outcome.
    q.spawner->categoriesChances = {{QuestCategory::Exploring, 1}};
    q.Begin();
    q.spawner->ChoiceQuest();
    if (!q.spawner->CurQuest()) state.SkipWithError("no quest chosen");
    // The event enters through the static hub, so the time includes the route to the quest and not
    // just its handler.
    for (auto _ : state)
        Tolmek::Input::FireQuestEvent(QuestEventType::Ruining);
    benchmark::DoNotOptimize(q.spawner->CurQuest()->CurProgress());
}
BENCHMARK(BM_QuestEventToTheCurrentQuest);

}  // namespace

// Stands outside the unnamed namespace because it defines the program's main function.
BENCHMARK_MAIN();
