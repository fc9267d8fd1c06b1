#pragma once

#include <string>

#include "engine/ui/sprite_atlas.hpp"

namespace eng::ui {

// A loaded picture: its atlas slot, its texture coordinates there (top-left origin) and its
// size in pixels.
struct Sprite {
    AtlasSlot slot;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float width = 0, height = 0;
};

// The interface's pictures, named by content path ("ui/sprites/need_health.png"), decoded and
// packed into the shared atlas on first use. A path that cannot be used (outside the content
// folder, missing, or a file the decoder refuses) is logged once as an error naming the file and
// gives no sprite; its image is drawn as a flat colour. Needs no window.
class Sprites {
  public:
    static const Sprite* Get(const std::string& path);
    static const SpriteAtlas& Atlas();
    // Forgets every sprite and page (and the textures made from them).
    static void Clear();
};

}  // namespace eng::ui
