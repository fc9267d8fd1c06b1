// The player's scene change on the authored content, as the game plays it: the menu scene starts
// the session, Play loads the forest, then the player's own change goes to the cottage and back.
//   BM_SceneChangeRoundTrip: wall time of forest -> cottage -> forest, each leg from the request
//   to the loaded scene's first playable frame (its player made, its navigation mesh built).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene.hpp"
#include "game/player/player_manager.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"
#include "game/session/game_session_coordinator.hpp"
#include "game/session/register.hpp"

namespace {

using Clock = std::chrono::steady_clock;

class Game {
  public:
    Game() {
        eng::Log::SetConsoleEnabled(false);
        eng::EngineConfig cfg;
        cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
        cfg.dataDir = "/tmp/brambleton-places-bench";
        cfg.headless = true;
        eng::FrameLoop::Init(cfg);
        eng::render::Renderer::UseNull();
        RegisterEveryComponent();
        eng::SceneManager::LoadSceneNow("Menu");
        GameSessionCoordinator* session = GameSessionCoordinator::Instance();
        for (int i = 0; i < 600 && !(session && session->IsSessionReady()); ++i)
            Step();
        session->RequestStartGame();
        ok = WaitForPlayer("Forest");
    }
    ~Game() { eng::FrameLoop::Reset(); }

    static void Step() { eng::FrameLoop::Step(1.0f / 60.0f); }
    // Frames until `scene` is active and, when it makes a player, the player exists.
    static bool WaitForPlayer(const std::string& scene) {
        for (int i = 0; i < 600; ++i) {
            Step();
            const eng::Scene* active = eng::SceneManager::GetActiveScene();
            if (!active || active->name() != scene) continue;
            PlayerManager* player = Managers::player();
            if (player && player->playerGO) return true;
            if (!eng::SceneManager::HasPendingLoads() && i > 120) return true;  // no spawner
        }
        return false;
    }
    static double Leg(const std::string& scene, LocationType location) {
        const auto start = Clock::now();
        Managers::player()->SetCurLocation(location);
        SceneTransitionCoordinator::Instance()->LoadScene(scene, {true, true});
        WaitForPlayer(scene);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    bool ok = false;
};

void BM_SceneChangeRoundTrip(benchmark::State& state) {
    Game game;
    if (!game.ok) {
        state.SkipWithError("the forest did not start");
        return;
    }
    double toCottage = 0, toForest = 0;
    for (auto _ : state) {
        toCottage += Game::Leg("Cottage", LocationType::House_Lobby);
        toForest += Game::Leg("Forest", LocationType::Forest);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["toCottage_s"] = toCottage / n;
    state.counters["toForest_s"] = toForest / n;
}
BENCHMARK(BM_SceneChangeRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
