// Cost of the game screen's status elements in a frame of play: the authored layout (banners,
// notices, the quest card, the hole panels, the make-child panel and the map button) under an open
// game window, stepped one frame at a time with nothing changing, with the quest card open and
// with a gain notice queued every frame, and the storage counters drawn over a scene. The counter
// "textsRebuilt" counts the texts whose content changed in the measured frames.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/register.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/hud_notices.hpp"
#include "game/ui/hud_quest.hpp"
#include "game/ui/hud_scene_counters.hpp"
#include "game/ui/register.hpp"
#include "game/ui/window.hpp"
#include "game/ui/windows.hpp"
#include "game/world/storage_heap.hpp"

namespace {

struct Hud {
    eng::GameObject* root = nullptr;
    std::vector<eng::ui::Text*> texts;

    Hud() {
        eng::Log::SetConsoleEnabled(false);
        eng::EngineConfig config;
        config.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
        eng::FrameLoop::Init(config);
        eng::RegisterUiComponents();
        ::RegisterUiComponents();
        root = eng::GameObject::Create("UIRoot");
        root->AddComponent<eng::ui::Canvas>();
        eng::GameObject* game = eng::GameObject::Create("GameWindow", root->transform());
        auto* window = game->AddComponent<GameWindow>();
        auto* layout = game->AddComponent<eng::ui::UiLayout>();
        layout->layout = "hud_status.json";
        layout->Build();
        window->OnInitializeUI();
        for (eng::Component* c : root->GetComponentsInChildren<eng::Component>(true))
            if (auto* e = dynamic_cast<IInitializableUI*>(c); e && !dynamic_cast<Window*>(c))
                e->OnInitializeUI();
        window->Open();
        eng::FrameLoop::StepFrames(2);
        texts = root->GetComponentsInChildren<eng::ui::Text>(true);
    }
    ~Hud() { eng::FrameLoop::Reset(); }

    std::vector<std::string> Snapshot() const {
        std::vector<std::string> out;
        for (const eng::ui::Text* t : texts)
            out.push_back(t->text);
        return out;
    }
    static int Differ(const std::vector<std::string>& a, const std::vector<std::string>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i];
        return n;
    }
};

void Frames(benchmark::State& state, Hud& hud, const std::function<void()>& each) {
    int rebuilt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto before = hud.Snapshot();
        state.ResumeTiming();
        if (each) each();
        eng::FrameLoop::StepFrames(1);
        state.PauseTiming();
        rebuilt += Hud::Differ(before, hud.Snapshot());
        state.ResumeTiming();
    }
    state.counters["textsRebuilt"] = rebuilt;
}

void BM_HudFrameIdle(benchmark::State& state) {
    Hud hud;
    Frames(state, hud, nullptr);
}
BENCHMARK(BM_HudFrameIdle);

void BM_HudFrameQuestCardOpen(benchmark::State& state) {
    Hud hud;
    if (auto* open = hud.root->GetComponentInChildren<QuestPanelOpenButton>(true))
        open->ChangePanelState();
    eng::FrameLoop::StepFrames(2);
    Frames(state, hud, nullptr);
}
BENCHMARK(BM_HudFrameQuestCardOpen);

void BM_HudFrameWithAGainEachFrame(benchmark::State& state) {
    Hud hud;
    auto* spawner = hud.root->GetComponentInChildren<NoticeSpawner>(true);
    Frames(state, hud, [spawner] {
        spawner->QueueNumber(NoticeSpawner::Experience, 1, 0, "", std::string("Xp"),
                             NumberNotice::DisplayFormat::SignedInteger, false);
    });
}
BENCHMARK(BM_HudFrameWithAGainEachFrame);

// Twelve heaps in front of the camera, each with its count and its bar, their labels placed on
// the counter layer every frame; nothing stored changes.
void BM_HudFrameWithStorageCounters(benchmark::State& state) {
    Hud hud;
    eng::GameObject::Create("Camera")->AddComponent<eng::render::Camera>();
    eng::GameObject* layer = eng::GameObject::Create("Counters", hud.root->transform());
    layer->AddComponent<eng::ui::RectTransform>();
    auto* labels = layer->AddComponent<CounterLabels>();
    labels->textLayout = "panels/counter_text.json";
    labels->barLayout = "panels/counter_bar.json";
    for (int i = 0; i < 12; ++i) {
        eng::GameObject* heap = eng::GameObject::Create("Heap");
        heap->transform()->SetPosition({(i - 5.5f) * 0.5f, 0, 6});
        auto* h = heap->AddComponent<StorageHeap>();
        eng::GameObject::Create("Counter", heap->transform())->AddComponent<HeapCounter>()->heap =
            h;
        eng::GameObject::Create("FillBar", heap->transform())
            ->AddComponent<FoodHeapCounter>()
            ->heap = h;
    }
    eng::FrameLoop::StepFrames(2);
    hud.texts = hud.root->GetComponentsInChildren<eng::ui::Text>(true);
    Frames(state, hud, nullptr);
}
BENCHMARK(BM_HudFrameWithStorageCounters);

// The frame loop alone, for the difference.
void BM_EmptyFrame(benchmark::State& state) {
    eng::Log::SetConsoleEnabled(false);
    eng::FrameLoop::Init(eng::EngineConfig{});
    for (auto _ : state)
        eng::FrameLoop::StepFrames(1);
    eng::FrameLoop::Reset();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

BENCHMARK_MAIN();
