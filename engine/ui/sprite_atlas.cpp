/*
 * Packs pictures into square RGBA pages. Add checks the picture, has Place reserve a padded box on
 * a shelf and has Blit copy the pixels in. pages_ and rows_ run in parallel, one entry in each per
 * page, so they must grow and clear together. Space is not given back before Clear.
 */
#include "engine/ui/sprite_atlas.hpp"

#include <algorithm>
#include <cstring>

namespace eng::ui {

void SpriteAtlas::Clear() {
    pages_.clear();
    rows_.clear();
}

int SpriteAtlas::NewPage(int size) {
    AtlasPage page;
    page.size = size;
    page.pixels.assign(static_cast<size_t>(size) * size * 4, 0);
    pages_.push_back(std::move(page));
    rows_.emplace_back();
    return static_cast<int>(pages_.size()) - 1;
}

// Finds room for a w×h box on `page`: the first shelf tall enough with room left, else a new
// shelf below the others.
bool SpriteAtlas::Place(int page, int w, int h, int& x, int& y) {
    const int size = pages_[page].size;
    PageRows& rows = rows_[page];
    // A shelf's height is set by its first box: later boxes may be lower, but not taller.
    for (Shelf& s : rows.shelves) {
        if (h <= s.height && s.used + w <= size) {
            x = s.used;
            y = s.y;
            s.used += w;
            return true;
        }
    }
    if (rows.top + h > size || w > size) return false;
    rows.shelves.push_back({rows.top, h, w});
    x = 0;
    y = rows.top;
    rows.top += h;
    return true;
}

AtlasSlot SpriteAtlas::Add(const RgbaImage& image) {
    AtlasSlot slot;
    // A refused picture gives a slot with page -1. The size test also keeps Blit's reads inside
    // the pixel data.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return slot;
    const int w = image.width + 2 * kPadding;
    const int h = image.height + 2 * kPadding;
    int x = 0, y = 0, page = -1;
    if (w <= kPageSize && h <= kPageSize) {
        // Oversized pages are passed over here, so each keeps its single picture.
        for (int p = 0; p < static_cast<int>(pages_.size()) && page < 0; ++p)
            if (pages_[p].size == kPageSize && Place(p, w, h, x, y)) page = p;
        if (page < 0) {
            page = NewPage(kPageSize);
            Place(page, w, h, x, y);
        }
    } else {
        // A picture of 2000 by 100 gets a page with sides of 2002, padding included.
        page = NewPage(std::max(w, h));
        Place(page, w, h, x, y);
    }
    slot = {page, x + kPadding, y + kPadding, image.width, image.height};
    Blit(image, slot);
    return slot;
}

// Copies the picture into its slot and repeats its outermost rows and columns into the frame.
void SpriteAtlas::Blit(const RgbaImage& image, const AtlasSlot& slot) {
    AtlasPage& page = pages_[slot.page];
    const auto at = [&](int px, int py) {
        return page.pixels.data() + (static_cast<size_t>(py) * page.size + px) * 4;
    };
    // Rows -1 and height lie in the frame; clamping makes them repeat the picture's first and last
    // rows, corners included.
    for (int row = -kPadding; row < image.height + kPadding; ++row) {
        const int sy = std::clamp(row, 0, image.height - 1);
        const uint8_t* src = image.pixels.data() + static_cast<size_t>(sy) * image.width * 4;
        uint8_t* dst = at(slot.x, slot.y + row);
        std::memcpy(dst, src, static_cast<size_t>(image.width) * 4);
        for (int k = 1; k <= kPadding; ++k) {
            std::memcpy(dst - 4 * k, src, 4);
            std::memcpy(dst + 4 * (image.width - 1 + k), src + 4 * (image.width - 1), 4);
        }
    }
    ++page.revision;
}

}  // namespace eng::ui
