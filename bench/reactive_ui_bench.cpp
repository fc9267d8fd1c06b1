// Costs of the pop-up card queue: the end-of-frame pass when nothing was asked of it (paid every
// frame), and one card from Enqueue to its open window, with the return to the game window.
#include <benchmark/benchmark.h>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/game_object.hpp"
#include "game/ui/reactive_ui_dispatcher.hpp"
#include "game/ui/windows.hpp"

namespace {

struct Screen {
    ReactiveUiDispatcher* dispatcher = nullptr;
    GameWindow* game = nullptr;
    IucWindow* hint = nullptr;

    // The policy is stored before its cache is built, and both windows are initialised and
    // registered before the first Open.
    Screen() {
        eng::Log::SetConsoleEnabled(false);
        eng::FrameLoop::Init(eng::EngineConfig{});
        eng::GameObject* root = eng::GameObject::Create("UIRoot");
        dispatcher = root->AddComponent<ReactiveUiDispatcher>();
        ReactiveUiPolicy p;
        p._kind = ReactiveUiKind::AuxiliaryIntro;
        p._priority = 40;
        p._safeMoment = ReactiveUiSafeMoment::Immediate;
        dispatcher->policies = {p};
        dispatcher->BuildPolicyCache();
        game = eng::GameObject::Create("Game", root->transform())->AddComponent<GameWindow>();
        hint = eng::GameObject::Create("Hint", root->transform())->AddComponent<IucWindow>();
        // The casts give both list elements the same type, without which the braced list would not
        // compile.
        for (Window* w : {static_cast<Window*>(game), static_cast<Window*>(hint)}) {
            w->OnInitializeUI();
            dispatcher->RegisterWindow(w);
        }
        // Leaves the game window open, the state to which each iteration of the card benchmark
        // returns.
        game->Open();
    }
    ~Screen() { eng::FrameLoop::Reset(); }
};

void BM_IdlePass(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        s.dispatcher->DispatchEndOfFrame();
        // Makes the compiler treat memory as read here, so writes made by the pass cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IdlePass);

void BM_EnqueueWithShow(benchmark::State& state) {
    Screen s;
    // A local copy lets the lambda capture the pointer by value.
    IucWindow* hint = s.hint;
    for (auto _ : state) {
        s.dispatcher->Enqueue(
            ReactiveUiRequest(ReactiveUiKind::AuxiliaryIntro, hint, [hint] { hint->Open(); }));
        // Timed together with the card, since the next Enqueue must again start from the game
        // window.
        s.game->Open();
    }
}
BENCHMARK(BM_EnqueueWithShow);

}  // namespace

BENCHMARK_MAIN();
