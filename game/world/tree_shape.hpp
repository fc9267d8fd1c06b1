#pragma once

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

// Gives one tree model its size when it wakes: a trunk of `height` and `trunkRadius` standing on
// the object's origin, a crown of `crownSize` at its top and a smaller second crown below it to one
// side, both in `crownColor`, and the object's capsule collider around the trunk. The model's
// parts are the children "Trunk", "Crown" and "Crown2"; a missing part is a logged error and the
// rest is still shaped. Lengths that are not positive and finite are logged and left as authored.
class TreeShape : public eng::Component {
  public:
    float height = 10.0f;
    float trunkRadius = 0.8f;
    float crownSize = 6.0f;
    eng::Color crownColor{0.2f, 0.45f, 0.2f, 1.0f};

    void Awake() override;
};
