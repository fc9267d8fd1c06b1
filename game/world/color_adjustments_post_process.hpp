#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

namespace eng::render {
class ColorAdjustments;
}

// A camera's colour post effect with a saturation and a brightness, 1 each leaving the image as it
// is. It drives the renderer's colour adjustment, which it makes on its own object at creation and
// owns: the adjustment is switched off (the image passes unchanged) while both values are
// approximately 1 and while this component is disabled. When the renderer offers no colour
// adjustment it logs "Color Adjustments shader was not found in Resources." and disables itself.
class ColorAdjustmentsPostProcess : public eng::Component {
  public:
    static constexpr const char* kShaderName = "ColorAdjustments";
    static constexpr const char* kShaderMissingText =
        "Color Adjustments shader was not found in Resources.";

    // Authored.
    float saturation = 1;
    float brightness = 1;

    bool IsPassThrough() const;
    // The renderer's adjustment made at creation, or null.
    eng::render::ColorAdjustments* Material() const { return material.Get(); }
    // Hands the current values to the renderer's adjustment (every frame, before drawing).
    void Apply();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    eng::Ref<eng::render::ColorAdjustments> material;
};
