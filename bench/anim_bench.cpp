// Per-frame cost of animating 60 models: each a copy of the mouse's part hierarchy (15 parts)
// played by the authored mouse controller, its speed switched every second so that a share of
// the models is always cross-fading between two clips. Measures the animation pass alone (state
// evaluation, clip sampling, blending and writing the parts), as the frame runs it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/anim_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/register.hpp"
#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/game_object.hpp"

namespace {

constexpr int kModels = 60;
constexpr float kFrame = 1.0f / 60.0f;
const char* const kParts[] = {"Body",    "Belly",    "Head",      "Snout",        "Nose",
                              "EyeLeft", "EyeRight", "EarLeft",   "EarRight",     "Tail",
                              "TailTip", "FootLeft", "FootRight", "HindFootLeft", "HindFootRight"};

class AnimatedWorld {
  public:
    AnimatedWorld() {
        eng::Log::SetConsoleEnabled(false);
        eng::EngineConfig cfg;
        cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
        eng::FrameLoop::Init(cfg);
        eng::RegisterAnimComponents();
        auto controller = eng::AnimatorControllers::Load("animators/player.json");
        for (int i = 0; i < kModels; ++i) {
            auto* root = eng::GameObject::Create("Mouse " + std::to_string(i));
            auto* graphic = eng::GameObject::Create("Graphic", root->transform());
            auto* model = eng::GameObject::Create("Mouse", graphic->transform());
            for (const char* part : kParts)
                eng::GameObject::Create(part, model->transform());
            auto* a = root->AddComponent<eng::Animator>();
            a->SetRuntimeAnimatorController(controller);
            animators.push_back(a);
        }
        eng::FrameLoop::StepFrames(2);
    }
    ~AnimatedWorld() { eng::FrameLoop::Reset(); }
    AnimatedWorld(const AnimatedWorld&) = delete;
    AnimatedWorld& operator=(const AnimatedWorld&) = delete;

    // Every second a third of the models walks, a third runs and a third stands.
    void Drive(int frame) {
        if (frame % 60 != 0) return;
        for (size_t i = 0; i < animators.size(); ++i) {
            const int kind = static_cast<int>((i + static_cast<size_t>(frame / 60)) % 3);
            animators[i]->SetFloat("forwardSpeed", kind == 0 ? 0.0f : kind == 1 ? 3.0f : 8.0f);
        }
    }
    std::vector<eng::Animator*> animators;
};

void BM_AnimatePass60Models(benchmark::State& state) {
    AnimatedWorld world;
    int frame = 0;
    for (auto _ : state) {
        world.Drive(frame++);
        eng::AnimSystem::Get().PreLateUpdate(kFrame);
    }
    state.counters["models"] = kModels;
}
BENCHMARK(BM_AnimatePass60Models)->Unit(benchmark::kMicrosecond);

void BM_FullFrame60Models(benchmark::State& state) {
    AnimatedWorld world;
    int frame = 0;
    for (auto _ : state) {
        world.Drive(frame++);
        eng::FrameLoop::Step(kFrame);
    }
}
BENCHMARK(BM_FullFrame60Models)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
