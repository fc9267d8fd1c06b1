// Fuzzes the scripted input timeline: reading it from a file and playing its first frames with
// a flag action and a plain action registered, as the game registers its own.
#include <cstdint>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "tests/fuzz/fuzz_files.hpp"

namespace {
constexpr int kFramesPlayed = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        eng::Log::SetConsoleEnabled(false);
        eng::ScriptedInput::RegisterFlagAction("pause", [](bool) {});
        eng::ScriptedInput::RegisterAction("quit", [](const eng::Json& a) { (void)a.dump(); });
        return true;
    }();
    (void)ready;
    const std::string path = fuzz::WriteInput("input.json", data, size);
    if (eng::ScriptedInput::LoadFile(path)) {
        for (int frame = 0; frame < kFramesPlayed; ++frame) {
            eng::ScriptedInput::Apply(frame);
            eng::Input::BeginFrame(1.0f / 60.0f);
        }
    }
    eng::ScriptedInput::Clear();
    eng::Input::ResetState();
    return 0;
}
