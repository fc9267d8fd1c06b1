// Fuzzes the scene and prefab loader: the input is written as a scene and as a prefab of the
// content folder (so it may instantiate itself), the scene is loaded, the prefab instantiated and
// two frames are run over what was built.
#include <cstdint>

#include "engine/scene/scene.hpp"
#include "engine/scene/scene_loader.hpp"
#include "tests/fuzz/fuzz_engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartEngine();
    fuzz::WriteInput("content/scenes/Fuzz.json", data, size);
    fuzz::WriteInput("content/prefabs/fuzz.json", data, size);
    eng::SceneManager::LoadSceneNow("Fuzz");
    eng::Prefabs::Instantiate("fuzz");
    eng::FrameLoop::StepFrames(2);
    eng::FrameLoop::Reset();
    return 0;
}
