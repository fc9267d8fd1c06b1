// Fuzzes the font check in front of the interface's font atlas: the input is judged as a font
// file, and a file the check accepts is given to the atlas and built, as the interface does at
// start, so a file that passes the check and still breaks the atlas is found.
#include <imgui.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "engine/ui/font_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    if (!eng::ui::FontFile::Check(std::span<const uint8_t>(data, size), why)) return 0;
    static const ImWchar kRanges[] = {0x0020, 0x007F, 0x0400, 0x044F, 0x2000, 0x206F, 0};
    ImFontAtlas atlas;
    // The atlas owns and frees the copy it is given.
    void* copy = IM_ALLOC(size);
    std::memcpy(copy, data, size);
    if (atlas.AddFontFromMemoryTTF(copy, static_cast<int>(size), 16.0f, nullptr, kRanges))
        atlas.Build();
    return 0;
}
