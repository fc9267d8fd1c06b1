// Fuzzes the animation clip reader: the input is written as a clip of the content folder and
// loaded, and a clip it accepts is sampled before, across and after its length.
#include <cstdint>

#include "engine/anim/animation_clip.hpp"
#include "tests/fuzz/fuzz_engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartEngine();
    fuzz::WriteInput("content/animations/fuzz.json", data, size);
    eng::AnimationClips::ClearCache();
    auto clip = eng::AnimationClips::Load("animations/fuzz.json");
    if (!clip) return 0;
    for (const eng::ClipCurve& c : clip->curves())
        for (int step = -1; step <= 9; ++step)
            (void)c.curve.Sample(clip->length() * static_cast<float>(step) / 8.0f);
    return 0;
}
