#pragma once

#include <string>
#include <vector>

#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/hud/hud_player_element.hpp"

class IItemHolder;
class Item;
class PlayerBrain;
class PlayerFamilyController;
class PlayerPicker;

// One carried item of the row: its picture (the item kind's, else the authored one), a food
// background for foods and a background of its own for what the player itself carries. A tap
// drops the item through the player's brain, which stops the player's running command first when
// the item is the player's own.
class PickedItemButton : public eng::Component {
  public:
    eng::Ref<eng::ui::Button> button;
    eng::Ref<eng::ui::Image> icon, foodBack, playerItemBack;
    std::string defaultIconSprite;
    void Awake() override;
    void SetItem(Item* item, IItemHolder* holder);
    void OnClick();
    Item* ShownItem() const { return item_.Get(); }

  private:
    eng::Ref<Item> item_;
    IItemHolder* holder_ = nullptr;
    bool defaultIconTaken_ = false;
    eng::Connection click_;
};

// The row of the items the player and its followers carry, one button an entry of the family's
// carried-items registry in its order, built from the authored layout `itemLayout` each time the
// registry changes; placeholders authored under the row are removed at initialisation.
class PickedItemsPanel : public HudPlayerElement {
  public:
    static constexpr const char* kNoTemplate = "PickedItemsPanel: the item button layout ";
    static constexpr float kGap = 8;
    std::string itemLayout;
    std::vector<PickedItemButton*> itemButtons;
    void RefreshPickedItems();

  protected:
    void OnUiInit() override;
    void Bind(eng::GameObject* player) override;
    void Refresh() override { RefreshPickedItems(); }

  private:
    eng::Ref<PlayerFamilyController> familyController;
    eng::Json template_;
    bool haveTemplate_ = false;
};
