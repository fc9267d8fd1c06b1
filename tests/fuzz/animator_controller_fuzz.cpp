// Fuzzes the animator controller reader: the input is written as a controller of the content
// folder (whose states may play the clip "animations/fuzz.json", a small valid clip) and loaded;
// a controller it accepts drives an animator for a few frames with every parameter set and
// every trigger fired, so its states, transitions and conditions run.
#include <cstdint>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/anim/register.hpp"
#include "engine/scene/game_object.hpp"
#include "tests/fuzz/fuzz_engine.hpp"

namespace {
constexpr char kClip[] =
    R"({"curves": [{"path": "", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 1, 0]]}]})";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::StartEngine();
        eng::RegisterAnimComponents();
        fuzz::WriteInput("content/animations/fuzz.json", reinterpret_cast<const uint8_t*>(kClip),
                         sizeof kClip - 1);
        return true;
    }();
    (void)ready;
    fuzz::WriteInput("content/animators/fuzz.json", data, size);
    eng::AnimatorControllers::ClearCache();
    auto controller = eng::AnimatorControllers::Load("animators/fuzz.json");
    if (!controller) return 0;
    eng::GameObject* go = eng::GameObject::Create("Animated");
    auto* animator = go->AddComponent<eng::Animator>();
    animator->SetRuntimeAnimatorController(controller);
    for (int frame = 0; frame < 4; ++frame) {
        for (const auto& p : controller->parameters()) {
            animator->SetFloat(p.nameHash, static_cast<float>(frame));
            animator->SetInteger(p.nameHash, frame);
            animator->SetBool(p.nameHash, frame % 2 == 0);
            animator->SetTrigger(p.nameHash);
        }
        eng::FrameLoop::StepFrames(1);
    }
    eng::Object::DestroyImmediate(go);
    eng::FrameLoop::Reset();
    return 0;
}
