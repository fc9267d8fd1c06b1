/*
 * Runs the pick/drop button with its free-slot counter, the cancel button, and the special buttons
 * that show their first child while a Condition holds. Bind looks up the player's components and
 * connects their events; the handlers judge the current state anew, except in the cancel button,
 * which follows the command events. Taps set flags in the input hub, apart from the family ruin
 * button, which calls the family controller directly.
 */
#include "game/ui/hud/carry_buttons.hpp"

#include <string>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_picker.hpp"
#include "game/player/player_ruiner.hpp"
#include "game/ui/hud/command_watch.hpp"
#include "game/ui/hud/hud_formats.hpp"

using Hub = Tolmek::Input;

namespace {
template <class T>
T* Find(eng::GameObject* player) {
    return player ? player->GetComponent<T>() : nullptr;
}

// The family's registry entries held by a follower rather than the player.
int FollowerHeld(const PlayerFamilyController& family, const IItemHolder* player) {
    int n = 0;
    for (const auto& entry : family.PickedItems())
        if (entry.holder && entry.holder != player) ++n;
    return n;
}
}  // namespace

// Pick/drop.
void PickDropButton::Awake() {
    if (!button) button = GetComponent<eng::ui::Button>();
    // Kept apart from playerLinks, since the click belongs to the button and not to the bound
    // player.
    if (button) click_ = button->onClick.Connect([this] { PickDrop(); });
}
void PickDropButton::PickDrop() {
    Hub::isPickDropPressed = true;
}
void PickDropButton::OnUiInit() {
    if (itemsCountPanel)
        itemsCountText = itemsCountPanel->GetComponentInChildren<eng::ui::Text>(true);
    // The counter starts hidden; Refresh shows it once there is a free slot to report.
    if (itemsCountPanel) itemsCountPanel->SetActive(false);
}
int PickDropButton::FreeSlots() const {
    if (!famController || !playerPicker) return 0;
    // The player's own hands are covered by the first argument, so FollowerHeld leaves out the
    // player's item; otherwise it would be counted twice.
    return HudFormats::FreeCarrySlots(!playerPicker->PickedItem(), famController->HasWifeFollower(),
                                      famController->CarryChildFollowerCount(),
                                      FollowerHeld(*famController, playerPicker->Holder()));
}
void PickDropButton::Refresh() {
    // With a family controller its answer covers player and followers; without one the picker
    // alone decides, and with neither the button is dimmed.
    const bool canPick = famController ? famController->CanPickByPlayerOrFamily()
                                       : playerPicker && playerPicker->CanPick();
    if (button) button->interactable = canPick && !isCommandExecuting;
    const int count = FreeSlots();
    const bool shown = famController && count > 0;
    if (itemsCountPanel && itemsCountPanel->activeSelf() != shown)
        itemsCountPanel->SetActive(shown);
    // The text is written only when the number differs from the last one shown. shownCount_ is not
    // touched while the counter is hidden, so 2, hidden, 2 needs no new text because the old one
    // still reads 2.
    if (shown && count != shownCount_ && itemsCountText)
        itemsCountText->text = std::to_string(count);
    if (shown) shownCount_ = count;
}
void PickDropButton::Bind(eng::GameObject* player) {
    // Clears a command mark left from the previous player, which would keep the button dimmed.
    isCommandExecuting = false;
    playerPicker = Find<PlayerPicker>(player);
    famController = Find<PlayerFamilyController>(player);
    brain = Find<PlayerBrain>(player);
    auto refresh = [this] { Refresh(); };
    if (playerPicker) playerLinks += playerPicker->NearItemsUpdateEvent.Connect(refresh);
    if (famController) playerLinks += famController->PickedItemsChanged.Connect(refresh);
    WatchFamilyAndCommands(famController.Get(), brain.Get(), playerLinks, isCommandExecuting,
                           refresh);
}

// Cancel.
void CancelButton::Awake() {
    if (!button) button = GetComponent<eng::ui::Button>();
    if (button) click_ = button->onClick.Connect([this] { Cancel(); });
}
void CancelButton::Cancel() {
    Hub::isUndoPressed = true;
}
void CancelButton::Show(bool shown) {
    if (gameObject()->activeSelf() != shown) gameObject()->SetActive(shown);
}
void CancelButton::Bind(eng::GameObject* player) {
    brain = Find<PlayerBrain>(player);
    if (!brain) {
        // Binding to no player is normal and stays quiet; only a player without a brain is logged.
        if (player) LogNullRef("CancelButton pb");
        return Show(false);
    }
    // A command may already be running when the player is bound, and the events below only tell of
    // later changes.
    Show(brain->CurCommand() && brain->CurCommand()->IsExecuting() &&
         brain->CurCommand()->IsUndoable());
    // This handler only ever shows the button; hiding is left to the interrupt event and to the
    // next Bind.
    playerLinks += brain->commandExecuteEvent.Connect([this](PlayerCommand* c) {
        if (c && c->IsExecuting() && c->IsUndoable()) Show(true);
    });
    playerLinks += brain->commandInterruptEvent.Connect([this](PlayerCommand*) { Show(false); });
}

// Special buttons.
// Its button lies below it, built after its own components: the click is taken at initialisation.
void SpecialButton::OnUiInit() {
    if (auto* b = GetComponentInChildren<eng::ui::Button>(true))
        click_ = b->onClick.Connect([this] { OnTap(); });
}
void SpecialButton::ActivateSpecialButton() {
    // Each Refresh that finds the condition true moves the button to the end again, so the one
    // refreshed last comes last among its siblings.
    transform()->SetAsLastSibling();
}
void SpecialButton::Refresh() {
    const bool on = Condition();
    if (on) ActivateSpecialButton();
    // Only the first child is switched, so this object stays active while its button is hidden.
    // Without children there is nothing to switch.
    if (transform()->childCount() == 0) return;
    eng::GameObject* visible = transform()->GetChild(0)->gameObject();
    if (visible->activeSelf() != on) visible->SetActive(on);
}

bool FamilyEatButton::Condition() const {
    return familyContr && familyContr->CanMakeEat();
}
void FamilyEatButton::OnTap() {
    Hub::isMakeEatPressed = true;
}
void FamilyEatButton::Bind(eng::GameObject* player) {
    familyContr = Find<PlayerFamilyController>(player);
    auto* eater = Find<PlayerEater>(player);
    // A missing component is logged only for a real player. Either one missing means no events are
    // connected, since the button depends on both.
    if (player && (!familyContr || !eater)) LogNullRef("FamilyEatButton");
    if (!familyContr || !eater) return;
    auto refresh = [this] { Refresh(); };
    playerLinks += eater->NearFoodUpdateEvent.Connect(refresh);
    playerLinks += familyContr->FollowerChangeStateEvent.Connect(refresh);
    playerLinks += familyContr->FamilyFollowersChanged.Connect(refresh);
}

bool FamilyRuinButton::Condition() const {
    return familyContr && familyContr->CanMakeRuin();
}
void FamilyRuinButton::OnTap() {
    // Acts at once through the controller instead of leaving a flag in the hub; without a
    // controller the tap does nothing.
    if (familyContr) familyContr->TryMakeRuin();
}
void FamilyRuinButton::Bind(eng::GameObject* player) {
    familyContr = Find<PlayerFamilyController>(player);
    auto* ruiner = Find<PlayerRuiner>(player);
    if (player && (!familyContr || !ruiner)) LogNullRef("FamilyRuinButton");
    if (!familyContr || !ruiner) return;
    auto refresh = [this] { Refresh(); };
    playerLinks += familyContr->FollowerChangeStateEvent.Connect(refresh);
    playerLinks += familyContr->FamilyFollowersChanged.Connect(refresh);
    playerLinks += ruiner->NearRuinItemEvent.Connect(refresh);
}

bool RuinButton::Condition() const {
    return ruiner && ruiner->CanRuin();
}
void RuinButton::OnTap() {
    Hub::isRuinPressed = true;
}
void RuinButton::Bind(eng::GameObject* player) {
    ruiner = Find<PlayerRuiner>(player);
    if (player && !ruiner) LogNullRef("RuinButton");
    // Depends on the ruiner alone, so follower changes are not watched as they are for the family
    // ruin button.
    if (ruiner) playerLinks += ruiner->NearRuinItemEvent.Connect([this] { Refresh(); });
}

void SummonFamilyButton::OnInitializeUI() {
    gameObject()->SetActive(false);
}
