/*
 * Shows the carried items as a row of buttons and passes taps on to the player's brain. OnUiInit
 * clears the authored placeholders and loads the button layout, Bind listens to the family
 * controller's registry, and each change runs RefreshPickedItems, which throws the row away and
 * builds it anew. Each new button gets its item and holder through SetItem, and OnClick later uses
 * that pair to ask for the drop.
 */
#include "game/ui/hud/picked_items.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/content.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/reference_scope.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_layout.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/items/food.hpp"
#include "game/items/item.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_picker.hpp"
#include "game/ui/ui_manager.hpp"

namespace {
// Touches the object only if its state differs, and accepts an unset image.
void Show(const eng::Ref<eng::ui::Image>& image, bool shown) {
    if (image && image->gameObject()->activeSelf() != shown) image->gameObject()->SetActive(shown);
}
}  // namespace

void PickedItemButton::Awake() {
    // A button set in the layout wins; the component on the same object is the fallback.
    if (!button) button = GetComponent<eng::ui::Button>();
    if (button) click_ = button->onClick.Connect([this] { OnClick(); });
}

void PickedItemButton::SetItem(Item* item, IItemHolder* holder) {
    item_ = item;
    holder_ = holder;
    auto* picker = PlayerComponentCache::Get<PlayerPicker>();
    // The cast gives null for a null item as well, so an empty button shows no food background.
    Show(foodBack, dynamic_cast<Food*>(item) != nullptr);
    Show(playerItemBack, picker && holder && holder == picker->Holder());
    if (!icon) return;
    // The authored picture, taken once the layout's references are in place.
    if (!defaultIconTaken_ && defaultIconSprite.empty()) defaultIconSprite = icon->sprite;
    // From now on the default is fixed. A second SetItem must not take the current sprite as the
    // default, since it may be the previous item's picture.
    defaultIconTaken_ = true;
    // Starts from the default so that an item without a picture of its own does not keep the one
    // shown before.
    icon->sprite = defaultIconSprite;
    UIManager* ui = UIManager::Instance();
    const UIManager::ItemUiInfo* info = item && ui ? ui->FindItemUiInfo(item->Type()) : nullptr;
    if (info && !info->sprite.empty()) icon->sprite = info->sprite;
}

void PickedItemButton::OnClick() {
    auto* brain = PlayerComponentCache::Get<PlayerBrain>();
    if (brain && item_ && holder_) brain->TryDropPickedItem(item_.Get(), holder_);
}

void PickedItemsPanel::OnUiInit() {
    for (auto* placeholder : gameObject()->GetComponentsInChildren<PickedItemButton>(true)) {
        // Hidden first, so a placeholder is out of sight whenever Destroy actually removes it.
        placeholder->gameObject()->SetActive(false);
        eng::Object::Destroy(placeholder->gameObject());
    }
    std::string err;
    // An empty layout name skips the read, so the error logged below then ends without a reason.
    haveTemplate_ =
        !itemLayout.empty() && eng::Content::ReadJson("ui/" + itemLayout, template_, err);
    if (!haveTemplate_) eng::Log::Error(std::string(kNoTemplate) + "'" + itemLayout + "': " + err);
}

void PickedItemsPanel::Bind(eng::GameObject* player) {
    // A null player clears the controller, and the next refresh then empties the row. Only a
    // player that lacks the controller is reported.
    familyController = player ? player->GetComponent<PlayerFamilyController>() : nullptr;
    if (player && !familyController) LogNullRef("PickedItemsPanel famController");
    if (familyController)
        playerLinks +=
            familyController->PickedItemsChanged.Connect([this] { RefreshPickedItems(); });
}

void PickedItemsPanel::RefreshPickedItems() {
    for (PickedItemButton* b : itemButtons) {
        b->gameObject()->SetActive(false);
        eng::Object::Destroy(b->gameObject());
    }
    // The list holds plain pointers to the buttons destroyed above, so it is emptied before the
    // early return below can leave them behind.
    itemButtons.clear();
    if (!haveTemplate_ || !familyController) return;
    for (const auto& entry : familyController->PickedItems()) {
        eng::ReferenceScope refs("ui/" + itemLayout);
        eng::GameObject* go = eng::ui::UiLayout::BuildNode(template_, gameObject(), itemLayout);
        if (!go) continue;
        refs.AddTop(go);
        // References are resolved before SetItem, which reads the button's icon and background
        // references.
        refs.Resolve();
        auto* button = go->GetComponent<PickedItemButton>();
        if (!button) continue;
        // The row grows to the left from its right end.
        if (auto* rt = go->GetComponent<eng::ui::RectTransform>())
            rt->anchoredPosition.x -=
                static_cast<float>(itemButtons.size()) * (rt->sizeDelta.x + kGap);
        go->SetActive(true);
        button->SetItem(entry.item, entry.holder);
        // Added last, because the list's size before this is the button's index in the offset
        // above. With a width of 64 and the gap of 8, the first button stays put and the third
        // moves left by 2 * (64 + 8) = 144.
        itemButtons.push_back(button);
    }
}
