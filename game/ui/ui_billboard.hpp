#pragma once

#include "engine/scene/component.hpp"

// Turns a world-space interface element so its front faces the main camera: every frame the object
// looks at its own position mirrored away from the camera horizontally, (p.x - d.x, p.y + d.y,
// p.z - d.z) with d the camera's position minus p. Without a main camera it stays as it is.
class UI_Billboard : public eng::Component {
  public:
    void LateUpdate() override;
};
