#pragma once

#include <string>

#include "engine/scene/object.hpp"
#include "game/panels/external_panel.hpp"

class Item;
namespace eng::ui {
class Image;
}
namespace Tolmek::UI {
class Bar;
}

// The panel over an item: its type's icon (a corpse shows its creature kind's icon) raised by the
// type's panel height, and for a food an eating bar that empties as the player eats it, following
// the eating point. Shown within `panelRange` (`housePanelRange` in a house location) inside the
// world-icon range; never for a type without an icon, a bad mushroom, an item a family follower
// holds, or a picked item other than the one being eaten (eating holds the food in the mouth).
// Dimmed by UIManager's combat factor while the player fights.
class ItemPanel : public ExternalPanel {
  public:
    // Authored.
    float panelRange = 30;
    float housePanelRange = 20;
    ExternalPanelParameters houseCommonParameters;
    bool hasHouseCommonParameters = false;
    eng::Ref<eng::ui::Image> icon;
    eng::Ref<eng::ui::Image> enpcIcon;
    eng::Ref<Tolmek::UI::Bar> eatBar;

    Item* TargetItem() const { return item_.Get(); }
    // The sprite an item would show: its creature kind's for a corpse, else its type's; empty
    // when there is none.
    static std::string SpriteOf(const Item* item, bool* corpse = nullptr);
    // The eating bar's part left: 1 - the eating progress while the player eats this item, else 1.
    float EatPartLeft() const;

    void OnSpawn(Target* target) override;
    void OnDespawn() override;
    const ExternalPanelParameters& GetLocalCommonParameters(Target* target) override;
    eng::Vec3 GetTargetPosition(Target* target) override;
    eng::Vec3 GetWorldPositionOffset(Target* target) override;
    float GetSqrDistanceToCamera(Target* target) override;
    float GetGraphicRangeOfTarget(Target* target) override;
    float GetCustomAlphaMultiplier(Target* target) override;
    bool DefineTargetActiveState(Target* target) override;
    void EndOfFrameUpdate() override;
    eng::Json Describe() const override;

  private:
    void SetupIcon();
    void UpdateEatBar();
    eng::Ref<Item> item_;
    std::string authoredIcon_;
    bool iconRemembered_ = false;
};
