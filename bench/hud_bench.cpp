// The game screen's controls in play, on the authored content: the menu scene starts the session,
// Play loads the forest, and the mouse stands at its spawn with the game window open. Blocks of
// frames are stepped in turn with the controls' layout active and deactivated, so that the
// machine's load weighs on both alike; the closing lines print the median cost of a frame with
// them less the median without (their updates, their event handlers and the interface layer's
// layout of their widgets), and how many of their texts changed in frames where nothing they show
// changed.
//   build/bench/bench/hud_bench [blocks, default 20] [frames per block, default 300]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "game/player/player_manager.hpp"
#include "game/session/game_session_coordinator.hpp"
#include "game/session/register.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kControls = "UIRoot/GameWindow/Hud/HudControls";

void Step() {
    eng::FrameLoop::Step(1.0f / 60.0f);
}

bool StartForest() {
    eng::Log::SetConsoleEnabled(false);
    eng::EngineConfig cfg;
    cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
    cfg.dataDir = "/tmp/brambleton-hud-bench";
    cfg.headless = true;
    eng::FrameLoop::Init(cfg);
    eng::render::Renderer::UseNull();
    RegisterEveryComponent();
    eng::SceneManager::LoadSceneNow("Menu");
    GameSessionCoordinator* session = GameSessionCoordinator::Instance();
    for (int i = 0; i < 600 && !(session && session->IsSessionReady()); ++i)
        Step();
    if (!session || !eng::ui::UiSystem::Click("UIRoot/MenuWindow/Panel/Buttons/PlayButton"))
        return false;
    for (int i = 0; i < 900; ++i) {
        Step();
        const eng::Scene* active = eng::SceneManager::GetActiveScene();
        PlayerManager* player = Managers::player();
        if (active && active->name() == "Forest" && player && player->playerGO) break;
    }
    for (int i = 0; i < 120; ++i)
        Step();
    const eng::Scene* active = eng::SceneManager::GetActiveScene();
    PlayerManager* player = Managers::player();
    eng::GameObject* controls = eng::ui::UiSystem::Find(kControls);
    return active && active->name() == "Forest" && player && player->playerGO && controls &&
           controls->activeInHierarchy();
}

double BlockMicros(int frames) {
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i)
        Step();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / frames;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Frames whose texts changed, over `frames` frames of standing still.
int TextChanges(eng::GameObject* controls, int frames) {
    const auto texts = controls->GetComponentsInChildren<eng::ui::Text>(true);
    std::vector<std::string> last;
    for (auto* t : texts)
        last.push_back(t->text);
    int changed = 0;
    for (int f = 0; f < frames; ++f) {
        Step();
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i]->text != last[i]) {
                ++changed;
                std::printf("  frame %d: %s '%s' -> '%s'\n", f,
                            texts[i]->transform()->Path().c_str(), last[i].c_str(),
                            texts[i]->text.c_str());
                last[i] = texts[i]->text;
            }
    }
    return changed;
}

}  // namespace

int main(int argc, char** argv) {
    const int blocks = argc > 1 ? std::atoi(argv[1]) : 20;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
    if (!StartForest()) {
        std::fprintf(stderr, "hud_bench: the forest with the game screen did not start\n");
        return 1;
    }
    eng::GameObject* controls = eng::ui::UiSystem::Find(kControls);
    std::vector<double> with, without;
    for (int b = 0; b < blocks; ++b) {
        controls->SetActive(true);
        with.push_back(BlockMicros(frames));
        controls->SetActive(false);
        without.push_back(BlockMicros(frames));
    }
    controls->SetActive(true);
    const double w = Median(with), wo = Median(without);
    std::printf("frame with the controls: %.2f us, without: %.2f us (median of %d blocks of %d)\n",
                w, wo, blocks, frames);
    std::printf("the controls per frame: %.2f us\n", w - wo);
    const int texts =
        static_cast<int>(controls->GetComponentsInChildren<eng::ui::Text>(true).size());
    std::printf("texts changed over 600 frames of standing still: %d (of %d texts)\n",
                TextChanges(controls, 600), texts);
    eng::FrameLoop::Reset();
    return 0;
}
