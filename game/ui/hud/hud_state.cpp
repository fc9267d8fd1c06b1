/*
 * Builds a JSON picture of the game screen each time the state snapshot asks for one. Awake
 * registers a callback that captures this component, and OnDestroy withdraws it, so the callback
 * must not outlive the object. Section then searches the objects below this one for the known
 * controls and turns their fields and active flags into plain values through the small helpers
 * above it. A control that is not found leaves its key out, or null for the slot, while a control
 * that is found but hidden mostly reports false or null.
 */
#include "game/ui/hud/hud_state.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/items/item.hpp"
#include "game/ui/hud/action_buttons.hpp"
#include "game/ui/hud/carry_buttons.hpp"
#include "game/ui/hud/exp_action_bar.hpp"
#include "game/ui/hud/family_panels.hpp"
#include "game/ui/hud/game_window_controls.hpp"
#include "game/ui/hud/joystick.hpp"
#include "game/ui/hud/picked_items.hpp"
#include "game/ui/hud/status_bars.hpp"

namespace {
// Inactive objects are searched too, because many callers go on to report the found object's
// activeSelf; a hidden control must read as hidden, not as absent.
template <class T>
T* Under(const eng::Component& c) {
    return c.gameObject()->GetComponentInChildren<T>(true);
}
// Tests activeInHierarchy, so a text under a hidden parent gives null and not the words it last
// held. A visible but empty text still gives an empty string.
eng::Json TextOf(const eng::ui::Text* t) {
    return t && t->gameObject()->activeInHierarchy() ? eng::Json(t->text) : eng::Json();
}
// "shown" is the bar's own activeSelf, so unlike TextOf it can be true while a parent is hidden.
eng::Json BarOf(const Tolmek::UI::Bar* b) {
    if (!b) return eng::Json();
    return {{"shown", b->gameObject()->activeSelf()},
            {"value", b->CurValue},
            {"target", b->TargetValue},
            {"max", b->MaxValue}};
}
eng::Json Vec(eng::Vec2 v) {
    return eng::Json::array({v.x, v.y});
}
// Null covers two cases alike: no button group below the object, and a group that shows no button
// at the moment.
eng::Json Slot(const eng::Component& c) {
    auto* group = Under<XORButtonsController>(c);
    XORButton* b = group ? group->Shown() : nullptr;
    if (!b) return eng::Json();
    // The picture is looked up by the child's name, so renaming "Icon" in a layout turns the
    // reported icon into null.
    eng::Transform* icon = b->transform()->Find("Icon");
    auto* image = icon ? icon->gameObject()->GetComponent<eng::ui::Image>() : nullptr;
    return {{"button", b->gameObject()->GetName()},
            {"interactable", b->IsInteractable()},
            {"icon", image ? eng::Json(image->sprite) : eng::Json()}};
}
// The type is "Fixed", "Mobile", "both", or empty when neither joystick object is active or there
// is no panel. The axes come from the input hub's static fields and are reported in each of these
// cases.
eng::Json Joystick(const eng::Component& c) {
    auto* panel = Under<JoystickPanel>(c);
    std::string shown;
    if (panel && panel->fixedJoystick && panel->fixedJoystick->gameObject()->activeSelf())
        shown = "Fixed";
    // JoystickPanel::SetupJoystick switches one joystick on and the other off, so "both" tells
    // that the switch has not taken effect on these objects.
    if (panel && panel->mobileJoystick && panel->mobileJoystick->gameObject()->activeSelf())
        shown = shown.empty() ? "Mobile" : "both";
    eng::Json j{{"type", shown},
                {"horAxis", Tolmek::Input::horAxis},
                {"vertAxis", Tolmek::Input::vertAxis}};
    // The panel needs no null test here: the type can be "Mobile" only if the panel was found
    // above. "both" gets no positions.
    if (shown == "Mobile" && panel->joystickRect) {
        j["root"] = Vec(panel->joystickRect->anchoredPosition);
        if (panel->mobileJoystick && panel->mobileJoystick->PointerTransform)
            j["knob"] = Vec(panel->mobileJoystick->PointerTransform->anchoredPosition);
    }
    return j;
}
}  // namespace

void HudState::Awake() {
    StateDump::Register(
        kSection, [this] { return Section(); }, this);
}

// The same section name and owner pointer go to Register and Unregister, so they have to be
// changed together.
void HudState::OnDestroy() {
    StateDump::Unregister(kSection, this);
}

eng::Json HudState::Section() const {
    eng::Json j{{"slot", Slot(*this)}, {"joystick", Joystick(*this)}};
    // Three outcomes: no key without the button, null while the badge is hidden, and the number of
    // free slots while it shows.
    if (auto* pick = Under<PickDropButton>(*this))
        j["pickDropBadge"] = pick->itemsCountPanel && pick->itemsCountPanel->activeSelf()
                                 ? eng::Json(pick->FreeSlots())
                                 : eng::Json();
    if (auto* cancel = Under<CancelButton>(*this))
        j["cancelShown"] = cancel->gameObject()->activeSelf();
    if (auto* controls = Under<GameWindowControls>(*this)) {
        j["helpArrow"] = controls->IsHelpArrowShown();
        j["cheatPanels"] =
            controls->totalPlayTimePanel && controls->totalPlayTimePanel->activeSelf();
    }
    if (auto* row = Under<PickedItemsPanel>(*this)) {
        eng::Json items = eng::Json::array();
        // One entry per button in row order. An item that is gone gives a null name but keeps its
        // entry, so positions still match the row. The pointers need no test, as
        // RefreshPickedItems stores only buttons it has found.
        for (PickedItemButton* b : row->itemButtons) {
            Item* item = b->ShownItem();
            items.push_back(
                {{"item", item ? eng::Json(item->gameObject()->GetName()) : eng::Json()},
                 {"player", b->playerItemBack && b->playerItemBack->gameObject()->activeSelf()},
                 {"food", b->foodBack && b->foodBack->gameObject()->activeSelf()},
                 {"icon", b->icon ? eng::Json(b->icon->sprite) : eng::Json()}});
        }
        j["pickedItems"] = items;
    }
    eng::Json specials = eng::Json::array();
    for (SpecialButton* b : gameObject()->GetComponentsInChildren<SpecialButton>(true)) {
        eng::Transform* t = b->transform();
        // A special button counts as shown by its first child's flag, not its own. The count is
        // tested first so that a button without children is skipped before GetChild(0).
        if (t->childCount() > 0 && t->GetChild(0)->gameObject()->activeSelf())
            specials.push_back(b->gameObject()->GetName());
    }
    j["specials"] = specials;
    if (auto* summon = Under<SummonFamilyButton>(*this))
        j["summonFamily"] = summon->gameObject()->activeSelf();
    if (auto* lvl = Under<LvlIcon>(*this)) j["level"] = TextOf(lvl->lvlText.Get());
    if (auto* cheer = Under<CheerfulBar>(*this))
        j["cheerfulBadge"] = cheer->damagePanelGo && cheer->damagePanelGo->activeSelf()
                                 ? TextOf(cheer->damageBuffText.Get())
                                 : eng::Json();
    if (auto* thirst = Under<ThirstPanel>(*this)) {
        // This bar is looked up below the panel, in the same way the panel finds its own, and
        // gives null if there is none.
        j["thirst"] = BarOf(thirst->gameObject()->GetComponentInChildren<Tolmek::UI::Bar>(true));
        j["satietyFallIcon"] = thirst->satietyFallIcon && thirst->satietyFallIcon->activeSelf();
    }
    if (auto* xp = Under<ExpAndActionBar>(*this)) {
        j["xpBar"] = BarOf(xp->xpBar.Get());
        j["actionBar"] = BarOf(xp->actionBar.Get());
        j["pendingLevelUps"] = xp->pendingLevelUps;
        const eng::ui::Image* fill = xp->ActionFill();
        // Red, green and blue only; the alpha is left out, and without a fill image the key is
        // missing.
        if (fill) j["actionColour"] = {fill->color.r, fill->color.g, fill->color.b};
    }
    if (auto* grow = Under<GrowChildPanel>(*this))
        j["growth"] =
            grow->gameObject()->activeSelf() ? TextOf(grow->progressText.Get()) : eng::Json();
    if (auto* family = Under<FamilySatietyPanel>(*this)) {
        j["familyPanel"] = family->gameObject()->activeSelf();
        // The text is read only while the damage panel is on, so a malus that no longer applies is
        // not reported from leftover words.
        j["familyMalus"] = family->damagePanelGo && family->damagePanelGo->activeSelf()
                               ? TextOf(family->attackPowerPerText.Get())
                               : eng::Json();
    }
    if (auto* fps = Under<FrameRateText>(*this)) j["frameRate"] = TextOf(fps->text.Get());
    if (auto* time = Under<TotalPlayTimePanel>(*this)) j["playTime"] = TextOf(time->timeText.Get());
    return j;
}
