#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/png_image.hpp"

namespace eng::ui {

// The PNG decoder is shared with the renderer, which reads the sky's pictures with it.
using render::PngImage;
using render::RgbaImage;

// Where one picture lies in an atlas: its page and its pixel rectangle there.
struct AtlasSlot {
    int page = -1;
    int x = 0, y = 0, width = 0, height = 0;
};

// One square RGBA page of packed pictures. `revision` grows with every change, so a drawing
// backend knows when to upload it again.
struct AtlasPage {
    int size = 0;
    std::vector<uint8_t> pixels;
    int revision = 0;
};

// Packs pictures into square pages of kPageSize pixels, shelf by shelf as they arrive, opening a
// page when none has room. Pictures never overlap, and each is framed by a copy of its own edge
// pixels, so a filtered sample at a picture's border never reads its neighbour. A picture too
// large for a page gets a page of its own, sized to it.
class SpriteAtlas {
  public:
    static constexpr int kPageSize = 1024;
    static constexpr int kPadding = 1;

    AtlasSlot Add(const RgbaImage& image);
    const std::vector<AtlasPage>& Pages() const { return pages_; }
    void Clear();

  private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    struct PageRows {
        std::vector<Shelf> shelves;
        int top = 0;  // first free row below the shelves
    };
    bool Place(int page, int w, int h, int& x, int& y);
    int NewPage(int size);
    void Blit(const RgbaImage& image, const AtlasSlot& slot);

    std::vector<AtlasPage> pages_;
    std::vector<PageRows> rows_;
};

}  // namespace eng::ui
