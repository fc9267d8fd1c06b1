#pragma once

#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/object.hpp"

namespace eng::render {

// Recolours authored scenery before the first frame (after every object of the scene has woken):
// every primitive and terrain under `roots` (inactive ones included) whose colour is `from[i]`
// takes `to[i]`. One layout can so be placed by several scenes that differ only in their colours (a
// season, say). Colours match when every channel lies within half a thousandth. Lists of unequal
// length are a logged error, and only their common length applies.
class ColorPalette : public Component {
  public:
    std::vector<Ref<GameObject>> roots;
    std::vector<Color> from;
    std::vector<Color> to;

    void Start() override;
    // The colour `c` takes under this palette (itself when no entry matches).
    Color Map(const Color& c) const;
};

}  // namespace eng::render
