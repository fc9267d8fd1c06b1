// Fuzzes the interface's picture path: the input is a sprite file of the content folder, decoded
// and packed into the atlas as an image of a layout would load it.
#include <cstdint>

#include "engine/ui/sprites.hpp"
#include "tests/fuzz/fuzz_engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartEngine();
    fuzz::WriteInput("content/ui/sprites/fuzz.png", data, size);
    eng::ui::Sprites::Clear();
    if (const eng::ui::Sprite* s = eng::ui::Sprites::Get("ui/sprites/fuzz.png"))
        if (s->width <= 0 || s->height <= 0 || s->u1 <= s->u0 || s->v1 <= s->v0) __builtin_trap();
    return 0;
}
