// Fuzzes the scene loader over the game's own content: the input is a scene of a content folder
// whose prefabs, animators, clips, sounds and project file are the real ones, so the prefab
// references and overrides it makes instantiate real prefabs with the engine's component types
// (physics, rendering, animation, sound, particles, navigation, interface) and run a frame. Each
// load replaces the last one's scene; the real prefabs stay parsed between inputs.
#include <cstdint>
#include <filesystem>

#include "engine/anim/register.hpp"
#include "engine/audio/register.hpp"
#include "engine/fx/register.hpp"
#include "engine/nav/register.hpp"
#include "engine/physics/register.hpp"
#include "engine/scene/scene.hpp"
#include "tests/fuzz/fuzz_engine.hpp"

namespace {
// Links the real content's folders and project file into the fuzz folder's content, beside the
// scene folder the inputs are written to.
void LinkRealContent() {
    namespace fs = std::filesystem;
    const fs::path real = fs::path(BRAMBLETON_SOURCE_DIR) / "content";
    const fs::path own = fuzz::Folder() / "content";
    fs::create_directories(own / "scenes");
    for (const char* part :
         {"prefabs", "animators", "animations", "sounds", "ui", "project.json"}) {
        std::error_code ec;
        fs::remove_all(own / part, ec);
        fs::create_symlink(real / part, own / part, ec);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        LinkRealContent();
        fuzz::StartEngine();
        eng::RegisterPhysicsComponents();
        eng::RegisterAnimComponents();
        eng::RegisterAudioComponents();
        eng::RegisterFxComponents();
        eng::RegisterNavComponents();
        return true;
    }();
    (void)ready;
    fuzz::WriteInput("content/scenes/Fuzz.json", data, size);
    eng::SceneManager::LoadSceneNow("Fuzz");
    eng::FrameLoop::StepFrames(1);
    return 0;
}
