#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"

// The root of a skin graphic: names the bone the carried-item slot follows and, for graphics
// built from primitives, recolours named parts so that several skins can share one model. The
// colours are applied when the graphic is created, before it is first drawn; a named part that
// does not exist is an error naming the graphic and the part.
class CharacterSkinGraphic : public eng::Component {
  public:
    struct PartColor {
        std::string part;  // a path below the graphic ("Body", "Head/Ear")
        eng::Color color;
    };

    // Authored.
    eng::Ref<eng::Transform> _pickSlotBone;
    std::vector<PartColor> partColors;

    void Awake() override;

    eng::Transform* PickSlotBone() const { return _pickSlotBone.Get(); }
    // Parses authored rows [{"part": "Body", "color": [r, g, b, a]}]; false with the reason.
    static bool ReadPartColors(const eng::Json& j, std::vector<PartColor>& out, std::string& err);
};
