// Cost of the game screen's status elements in a frame of play: the authored layout (banners,
// notices, the quest card, the hole panels, the make-child panel and the map button) under an open
// game window, stepped one frame at a time with nothing changing, with the quest card open and
// with a gain notice queued every frame. The counter "textsRebuilt" counts the texts whose
// content changed in the measured frames.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/register.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/hud_notices.hpp"
#include "game/ui/hud_quest.hpp"
#include "game/ui/register.hpp"
#include "game/ui/window.hpp"
#include "game/ui/windows.hpp"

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
