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
class PlayerPicker;

// One carried item of the row: its picture (the item kind's, else the authored one), a food
// background for foods and a background of its own for what the player itself carries. A tap on
// the player's own item stops the running command first (eating, say) and then puts the item
// down; a follower's item stays with the follower.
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

// The row of the items the player and its followers carry, one button a held item, built from
// the authored layout `itemLayout` each time the held items change; placeholders authored under
// the row are removed at initialisation.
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
    eng::Json template_;
    bool haveTemplate_ = false;
};
