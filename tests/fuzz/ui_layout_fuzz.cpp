// Fuzzes the interface layout loader: the input is a layout file of the content folder, built
// under a canvas, laid out, hit-tested and run for a frame.
#include <cstdint>

#include "engine/scene/game_object.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/fuzz/fuzz_engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartEngine();
    fuzz::WriteInput("content/ui/fuzz.json", data, size);
    eng::GameObject* root = eng::GameObject::Create("Root");
    root->AddComponent<eng::ui::Canvas>();
    auto* layout = root->AddComponent<eng::ui::UiLayout>();
    layout->layout = "fuzz.json";
    layout->Build();
    eng::ui::UiSystem::Layout();
    (void)eng::ui::UiSystem::HitTest({640, 360});
    eng::FrameLoop::StepFrames(1);
    eng::FrameLoop::Reset();
    return 0;
}
