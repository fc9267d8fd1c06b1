/*
 * Fills and places the panel over an item. OnSpawn stores the item, picks its icon and sets up the
 * eating bar; EndOfFrameUpdate then refreshes the panel and the bar. Whether the player is eating
 * this very item decides several answers at once: the bar's value, the position the panel follows,
 * and whether a picked item may still show one. SpriteOf supplies both the icon and the test that
 * an item has one.
 */
#include "game/panels/item_panel.hpp"

#include <limits>

#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/family/family_follower.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/items/food.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/panels/panel_world.hpp"
#include "game/player/player_eater.hpp"
#include "game/ui/bar.hpp"
#include "game/ui/ui_manager.hpp"

namespace {
Item* AsItem(ExternalPanel::Target* t) {
    return dynamic_cast<Item*>(t);
}
void SetActive(eng::Component* c, bool v) {
    if (c && c->gameObject()->activeSelf() != v) c->gameObject()->SetActive(v);
}
// The player eats `item` now.
bool IsEaten(const Item* item) {
    if (!item || !PlayerComponentCache::HasPlayer()) return false;
    auto* eater = PlayerComponentCache::Get<PlayerEater>();
    // Compares identity, not type: another food of the same type does not count as eaten.
    return eater && eater->CurEatingFood() && eater->CurEatingFood() == item;
}
}  // namespace

std::string ItemPanel::SpriteOf(const Item* item, bool* corpse) {
    // Cleared before the early return, so the caller's flag is defined even without an item or UI
    // manager.
    if (corpse) *corpse = false;
    UIManager* ui = PanelWorld::Ui();
    if (!item || !ui) return {};
    if (auto* c = dynamic_cast<const CorpseFood*>(item)) {
        // Set before the lookup, so a corpse is reported even when its creature kind has no
        // sprite.
        if (corpse) *corpse = true;
        const UIManager::NpcUiInfo* info = ui->FindNpcUiInfo(static_cast<AIType>(c->SourceAIType));
        return info ? info->sprite : std::string();
    }
    const UIManager::ItemUiInfo* info = ui->FindItemUiInfo(item->Type());
    return info ? info->sprite : std::string();
}

float ItemPanel::EatPartLeft() const {
    Item* item = item_.Get();
    if (!IsEaten(item)) return 1;
    // IsEaten has already proved that the player and its eater exist, so the pointer needs no
    // check. A progress of 0.3 leaves 0.7 of the bar.
    return eng::mathf::Clamp01(1 - PlayerComponentCache::Get<PlayerEater>()->CurEatProgress01());
}

eng::Json ItemPanel::Describe() const {
    Item* item = item_.Get();
    // GetTargetPosition is not const, although it only reads here; the cast lets a const
    // description use it.
    const eng::Vec3 at = item ? const_cast<ItemPanel*>(this)->GetTargetPosition(item) : eng::Vec3{};
    return eng::Json{
        {"type", item ? static_cast<int>(item->Type()) : 0},
        {"icon", icon && icon->gameObject()->activeSelf() ? icon->sprite : std::string()},
        {"eatBar", eatBar && eatBar->gameObject()->activeInHierarchy()},
        {"eatLeft", EatPartLeft()},
        {"at", eng::Json::array({at.x, at.y, at.z})}};
}

void ItemPanel::OnSpawn(Target* target) {
    item_ = AsItem(target);
    SetupIcon();
    // Non-food items hide the bar, though its value is still written.
    SetActive(eatBar.Get(), dynamic_cast<Food*>(item_.Get()) != nullptr);
    UpdateEatBar();
}

void ItemPanel::OnDespawn() {
    item_.Reset();
}

void ItemPanel::SetupIcon() {
    // The authored sprite is saved once, before the first overwrite; saving it on each spawn would
    // pick up the previous item's sprite.
    if (!iconRemembered_ && icon) authoredIcon_ = icon->sprite, iconRemembered_ = true;
    bool corpse = false;
    const std::string sprite = SpriteOf(item_.Get(), &corpse);
    // The creature icon needs a corpse, a sprite and an assigned image. If the image is missing,
    // the corpse's sprite goes to the ordinary icon; if the sprite is missing, the authored one is
    // used.
    if (corpse && !sprite.empty() && enpcIcon) {
        enpcIcon->sprite = sprite;
        SetActive(enpcIcon.Get(), true);
        SetActive(icon.Get(), false);
        return;
    }
    // Undoes the switch made by an earlier corpse when the same panel is spawned for another item.
    SetActive(enpcIcon.Get(), false);
    SetActive(icon.Get(), true);
    if (icon) icon->sprite = sprite.empty() ? authoredIcon_ : sprite;
}

void ItemPanel::UpdateEatBar() {
    if (eatBar) eatBar->SetValueInstantly(EatPartLeft(), 1);
}

void ItemPanel::EndOfFrameUpdate() {
    UpdatePanel();
    UpdateEatBar();
}

const ExternalPanelParameters& ItemPanel::GetLocalCommonParameters(Target*) {
    return hasHouseCommonParameters && PanelWorld::IsHouseLocation() ? houseCommonParameters
                                                                     : _commonParameters;
}

eng::Vec3 ItemPanel::GetTargetPosition(Target* target) {
    Item* item = AsItem(target);
    if (!item) return target ? target->transform()->position() : eng::Vec3{};
    // Tested before the branch case, so an item being eaten follows the eating point whatever its
    // type.
    if (IsEaten(item)) return PlayerComponentCache::Get<PlayerEater>()->CurEatingPosition();
    // A branch lies long: its panel hangs over the middle of its look.
    if (item->Type() == ItemType::Branch)
        if (auto* look = dynamic_cast<eng::render::GeometryRenderer*>(item->Rend()))
            return look->worldBounds().center;
    return item->transform()->position();
}

eng::Vec3 ItemPanel::GetWorldPositionOffset(Target* target) {
    Item* item = AsItem(target);
    UIManager* ui = PanelWorld::Ui();
    // Looked up by item type even for a corpse, whose icon comes from its creature kind; a type
    // without info gets no raise.
    const UIManager::ItemUiInfo* info = item && ui ? ui->FindItemUiInfo(item->Type()) : nullptr;
    return {0, info ? info->panelOffsetY : 0.0f, 0};
}

float ItemPanel::GetSqrDistanceToCamera(Target* target) {
    return target ? PanelWorld::SqrDistanceFromCamera(GetTargetPosition(target))
                  : std::numeric_limits<float>::max();
}

float ItemPanel::GetGraphicRangeOfTarget(Target*) {
    // The range follows the player's location, not the item's.
    return PanelWorld::IsHouseLocation() ? housePanelRange : panelRange;
}

float ItemPanel::GetCustomAlphaMultiplier(Target*) {
    return PanelWorld::FightAlpha();
}

bool ItemPanel::DefineTargetActiveState(Target* target) {
    Item* item = AsItem(target);
    if (!item || !ExternalPanel::DefineTargetActiveState(target)) return false;
    if (!PanelWorld::IsWorldIconInRange(GetTargetPosition(item))) return false;
    if (SpriteOf(item).empty()) return false;
    // A picked item normally loses its panel; the exception keeps the eating bar visible while the
    // food is eaten.
    if (item->Type() == ItemType::MushroomBad || (item->IsPicked && !IsEaten(item))) return false;
    // An item without a holder passes, since casting a null holder gives null.
    return !dynamic_cast<FamilyFollower*>(ItemHoldRegistry::GetCurHolder(item));
}
