#pragma once

#include <string>

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/panels/external_panel.hpp"
#include "game/world/water_location_target.hpp"

namespace eng::ui {
class Image;
}

// Points at a water place (see WaterLocationTarget). The water need holds while the player's
// hydration is below `thirstVisibilityThresholdPercent`, a growing child needs water, or the
// current quest (or the current step of the current chain) is the thirst quest.
class WaterLocationPanel : public ExternalPanel {
  public:
    float thirstVisibilityThresholdPercent = 25;

    bool IsWaterNeed() const;
    void OnSpawn(Target*) override {}
    void OnDespawn() override {}
    eng::Vec3 GetTargetPosition(Target* target) override;
    float GetSqrDistanceToCamera(Target* target) override;
    float GetGraphicRangeOfTarget(Target* target) override;
    bool DefineTargetActiveState(Target* target) override;
};

// Points at the way to the other scene while the mouse is outdoors or in the cottage's hole and
// not standing at it (where the button takes over), within `visibilityRange`; its icon shows the
// destination.
class LocationChangePanel : public ExternalPanel {
  public:
    float visibilityRange = 100;
    std::string houseLocationSprite;
    std::string forestLocationSprite;
    eng::Ref<eng::ui::Image> locationIcon;
    int houseHoleMask = 224;
    int forestMask = 15;

    void OnSpawn(Target* target) override;
    void OnDespawn() override {}
    eng::Vec3 GetTargetPosition(Target* target) override;
    float GetSqrDistanceToCamera(Target* target) override;
    float GetGraphicRangeOfTarget(Target*) override { return visibilityRange; }
    bool DefineTargetActiveState(Target* target) override;
};

// Marks a hole entrance (a teleport) at any distance while it is active in the hierarchy.
class HoleEnterPanel : public ExternalPanel {
  public:
    void OnSpawn(Target*) override {}
    void OnDespawn() override {}
    eng::Vec3 GetTargetPosition(Target* target) override;
    float GetSqrDistanceToCamera(Target* target) override;
    float GetGraphicRangeOfTarget(Target*) override;
    bool DefineTargetActiveState(Target* target) override;
};
