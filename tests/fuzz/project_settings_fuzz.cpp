// Fuzzes the content's project file: the input is written as "project.json" and loaded (layer
// names and the fixed step), then every layer name and mask is read back and a few frames run at
// the fixed step it left.
#include <cstdint>
#include <string>

#include "engine/scene/layers.hpp"
#include "engine/scene/project_settings.hpp"
#include "tests/fuzz/fuzz_engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartEngine();
    fuzz::WriteInput("content/project.json", data, size);
    eng::LoadProjectSettings();
    for (int layer = 0; layer < 32; ++layer) {
        const std::string name = eng::Layers::LayerToName(layer);
        (void)eng::Layers::NameToLayer(name);
        (void)eng::Layers::GetMask({name});
    }
    eng::FrameLoop::StepFrames(2);
    eng::FrameLoop::Reset();
    eng::Layers::ResetToDefaults();
    return 0;
}
