// The mouse's family in the authored forest, as the executable plays it: a saved game with a
// spouse, a growing child and an adult child, Play from the menu, then the mouse walking. Prints
// the cost of one frame's follower steps and escort grid together (the three followers' per-frame
// step and the distributor's, taken out of the frame loop and timed around direct calls after
// each real frame of the live forest) and the cost of one redistribution of the grid.
//   build/bench/bench/family_bench [frames, default 3600]
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/family_save.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/family/family_followers.hpp"
#include "game/family/player_escort_pos_distributor.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/session/register.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::string ActiveScene() {
    const eng::Scene* s = eng::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

void Step(long& frame) {
    ++frame;
    eng::FrameLoop::Step(eng::FrameLoop::HeadlessDelta());
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 3600;
    const auto data = std::filesystem::temp_directory_path() /
                      ("brambleton-family-bench-" + std::to_string(::getpid()));
    bench_support::WriteFamilySave(data);
    eng::Log::SetConsoleEnabled(false);
    eng::EngineConfig cfg;
    cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
    cfg.dataDir = data.string();
    eng::FrameLoop::Init(cfg);
    eng::render::Renderer::UseNull();
    ApplicationQuittingChecker::Initialize();
    RegisterEveryComponent();
    if (!eng::SceneManager::LoadSceneNow("Menu")) return 1;
    // Play, then the mouse walks and turns in wide circles so that the grid keeps moving.
    eng::ScriptedInput::Load(eng::Json::parse(R"([
        {"frame": 150, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"},
        {"frame": 400, "key": "W", "down": true}, {"frame": 400, "key": "D", "down": true}])"));
    long frame = 0;
    while (frame < 600 && ActiveScene() != "Forest")
        Step(frame);
    for (int i = 0; i < 300; ++i)
        Step(frame);
    eng::GameObject* player = PlayerComponentCache::ResolveCurrentPlayer();
    auto* controller = player ? player->GetComponent<PlayerFamilyController>() : nullptr;
    auto* escort = player ? player->GetComponent<PlayerEscortPosDistributor>() : nullptr;
    if (ActiveScene() != "Forest" || !controller || !escort) {
        std::fprintf(stderr, "family_bench: the forest with the family did not start\n");
        return 1;
    }
    std::vector<FamilyFollower*> followers;
    if (controller->Wife()) followers.push_back(controller->Wife());
    for (ChildFollower* c : controller->Children())
        followers.push_back(c);
    std::printf("forest: %zu followers, frame %ld\n", followers.size(), frame);

    // The loop leaves the followers and the grid to the timed calls: one step each a frame.
    for (FamilyFollower* f : followers)
        f->SetEnabled(false);
    escort->SetEnabled(false);
    std::vector<double> step;
    double escortSeconds = 0;
    int following = 0;
    for (int i = 0; i < frames; ++i) {
        Step(frame);
        const auto start = Clock::now();
        for (FamilyFollower* f : followers)
            f->Update();
        const auto mid = Clock::now();
        escort->Update();
        const auto end = Clock::now();
        step.push_back(std::chrono::duration<double>(end - start).count());
        escortSeconds += std::chrono::duration<double>(end - mid).count();
        for (FamilyFollower* f : followers)
            following += f->State() == FamilyFollower::FollowerState::FOLLOWING ? 1 : 0;
    }
    std::printf("escort alone: %.2f us a frame; followers FOLLOWING %.0f %% of the frames\n",
                escortSeconds / frames * 1e6,
                100.0 * following / (frames * static_cast<double>(followers.size())));
    double sum = 0;
    for (double s : step)
        sum += s;
    std::printf("follower steps + escort: %.2f us a frame (mean), %.2f us (median)\n",
                sum / frames * 1e6, Median(step) * 1e6);

    const int redistributions = 20000;
    const auto start = Clock::now();
    for (int i = 0; i < redistributions; ++i)
        escort->Distribute();
    std::printf(
        "one redistribution: %.3f us\n",
        std::chrono::duration<double>(Clock::now() - start).count() / redistributions * 1e6);
    eng::FrameLoop::Shutdown();
    std::filesystem::remove_all(data);
    return 0;
}
