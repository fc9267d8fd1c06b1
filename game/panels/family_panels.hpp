#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/object.hpp"
#include "game/panels/external_panel.hpp"

class FamilyFollower;
namespace eng {
class GameObject;
}
namespace eng::ui {
class Image;
}

// Marks a candidate spouse within the family's candidate graphic range, `offset` above it.
class PotentialSpousePanel : public ExternalPanel {
  public:
    eng::Vec3 offset{0, 1, 0};

    void OnSpawn(Target*) override {}
    void OnDespawn() override {}
    eng::Vec3 GetTargetPosition(Target* target) override;
    eng::Vec3 GetWorldPositionOffset(Target*) override { return offset; }
    float GetSqrDistanceToCamera(Target* target) override;
    float GetGraphicRangeOfTarget(Target* target) override;
};

// Over a family member at any distance, `offset` above it (scaled by its graphic's height): the
// satiety demand while the family's satiety is empty, else a growing child's need (the creature
// kind to hunt, the food or water it wants, or the teaching sign alone) or its role icon.
// Refreshed at spawn and whenever the family's satiety, a child's stage or its need changes.
class FamilyMemberPanel : public ExternalPanel {
  public:
    eng::Vec3 offset{0, 1, 0};
    eng::Ref<eng::GameObject> roleIconPanel;
    eng::Ref<eng::GameObject> demandPanel;
    eng::Ref<eng::GameObject> teachSignIcon;
    eng::Ref<eng::ui::Image> huntDemandIcon;
    eng::Ref<eng::ui::Image> specialFoodDemandIcon;
    eng::Ref<eng::GameObject> satietyDemandIcon;
    std::string thirstIcon;

    // "satiety", "hunt", "food", "water", "teach", "role" or "none": what the panel shows.
    std::string Face() const override;

    void OnSpawn(Target* target) override;
    void OnDespawn() override;
    eng::Vec3 GetTargetPosition(Target* target) override;
    eng::Vec3 GetWorldPositionOffset(Target* target) override;
    float GetSqrDistanceToCamera(Target* target) override;
    float GetGraphicRangeOfTarget(Target*) override;
    bool DefineTargetActiveState(Target* target) override;

  private:
    void Refresh();
    eng::Ref<FamilyFollower> follower_;
    std::string face_ = "none";
    eng::ConnectionList connections_;
};
