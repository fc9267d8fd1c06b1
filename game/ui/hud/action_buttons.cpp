/*
 * Decides for each action button of the HUD when it is visible, when it can be tapped and what a
 * tap does. Bind looks up the player's components and connects their events through playerLinks,
 * while OnUiInit connects signals that do not depend on the bound player through links; the
 * handlers end in Refresh or UpdateActiveState, which judge the state anew. Most taps only set a
 * flag in the input hub for other code to act on. Eat and drink are exact opposites through
 * HudCanDrink, and attack takes the slot when no other button of its group wants it.
 */
#include "game/ui/hud/action_buttons.hpp"

#include "engine/scene/game_object.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/items/food.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_picker.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/player/player_target_detector.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/player/teleport.hpp"
#include "game/ui/building_window.hpp"
#include "game/ui/hud/command_watch.hpp"
#include "game/world/building_interfaces.hpp"
#include "game/world/construction_site.hpp"
#include "game/world/player_hole_builder.hpp"

using Hub = Tolmek::Input;

namespace {
// A null player gives null components, so binding to no player empties the button's references.
template <class T>
T* Find(eng::GameObject* player) {
    return player ? player->GetComponent<T>() : nullptr;
}

// A null item counts as not food, since dynamic_cast of null gives null.
bool IsFood(Item* item) {
    return dynamic_cast<Food*>(item) != nullptr;
}

// One source is enough. Whether the hands really are free, or can be freed, is for HudCanEat to
// settle.
bool CanEatWithFreeHands(const PlayerEater& eater, const PlayerPicker& picker) {
    return picker.GetItemToPick(IsFood) || eater.CanEatWorldFood() || eater.CanEatFromHeap() ||
           eater.CanEatBadMushroom();
}
}  // namespace

// DrinkButton shows when this is true and EatButton when it is false. Both must pass the same
// player's eater and family, or both or neither could show.
bool HudCanDrink(const PlayerEater* eater, const PlayerFamilyController* family) {
    if (!eater) return false;
    return eater->CanDrink() ||
           (eater->HaveNearWater() && family && family->HasAnyChildWaterNeed());
}

bool HudCanEat(const PlayerEater* eater, const PlayerPicker* picker) {
    if (!eater || !picker) return false;
    // Food already in hand decides at once, whatever lies nearby.
    if (eater->IsFoodPicked()) return true;
    if (!picker->IsItemPicked()) return CanEatWithFreeHands(*eater, *picker);
    // Something else is carried, so it must be possible to put it down first: beside a heap with a
    // non-food in hand, the answer depends on CanDrop. Carried food that IsFoodPicked did not
    // accept gives false.
    return !IsFood(picker->PickedItem()) && picker->CanDrop() &&
           CanEatWithFreeHands(*eater, *picker);
}

// Eat.
bool EatButton::NeedToBeEnabled() const {
    return !HudCanDrink(eater.Get(), familyController.Get());
}
void EatButton::Eat() {
    Hub::isEatPressed = true;
}
void EatButton::UpdateInteractableState() {
    SetInteractable(HudCanEat(eater.Get(), picker.Get()) && !isCommandExecuting);
}
void EatButton::Refresh() {
    UpdateInteractableState();
    UpdateActiveState();
}
void EatButton::Bind(eng::GameObject* player) {
    // A command still marked as running for the previous player would otherwise keep the button
    // dimmed for the new one.
    isCommandExecuting = false;
    eater = Find<PlayerEater>(player);
    picker = Find<PlayerPicker>(player);
    brain = Find<PlayerBrain>(player);
    familyController = Find<PlayerFamilyController>(player);
    auto refresh = [this] { Refresh(); };
    if (eater) {
        playerLinks += eater->NearFoodUpdateEvent.Connect(refresh);
        // Water matters here because this button's visibility is the negation of HudCanDrink.
        playerLinks += eater->NearWaterEvent.Connect(refresh);
    }
    if (picker) {
        playerLinks += picker->NearItemsUpdateEvent.Connect(refresh);
        playerLinks += picker->InclineChangeStateEvent.Connect(refresh);
    }
    WatchFamilyAndCommands(familyController.Get(), brain.Get(), playerLinks, isCommandExecuting,
                           refresh);
}

// Drink.
bool DrinkButton::NeedToBeEnabled() const {
    return HudCanDrink(eater.Get(), familyController.Get());
}
void DrinkButton::Drink() {
    Hub::isDrinkPressed = true;
}
void DrinkButton::Refresh() {
    SetInteractable(NeedToBeEnabled());
    UpdateActiveState();
}
void DrinkButton::OnUiInit() {
    // Kept in links, not playerLinks, because the manager does not belong to the bound player.
    if (PlayerManager* pm = Managers::player())
        links += pm->HydrationPartsCountChanged.Connect([this](PlayerManager&) { Refresh(); });
}
void DrinkButton::Bind(eng::GameObject* player) {
    eater = Find<PlayerEater>(player);
    familyController = Find<PlayerFamilyController>(player);
    auto refresh = [this] { Refresh(); };
    if (eater) playerLinks += eater->NearWaterEvent.Connect(refresh);
    // Followers are watched because a child among them that needs water can make HudCanDrink true
    // when the player cannot drink.
    if (familyController) {
        playerLinks += familyController->FollowerChangeStateEvent.Connect(refresh);
        playerLinks += familyController->FamilyFollowersChanged.Connect(refresh);
    }
}

// Attack.
bool AttackButton::NeedToBeEnabled() const {
    auto* agressor = PlayerComponentCache::Get<PlayerAgressor>();
    auto* detector = PlayerComponentCache::Get<PlayerTargetDetector>();
    // Combat with a target wins outright, even if other buttons of the group want to show.
    // Otherwise this is the fallback, shown only when none of them does, or when there is no
    // group.
    if (agressor && detector && agressor->IsInCombat() && detector->HasAttackTarget()) return true;
    // The cast is needed to call Controller() from this const method; nothing is changed through
    // it.
    auto* self = const_cast<AttackButton*>(this);
    XORButtonsController* group = self->Controller();
    if (!group) return true;
    for (XORButton* b : group->XorButtons)
        if (b != this && b->NeedToBeEnabled()) return false;
    return true;
}
void AttackButton::OnUiInit() {
    // These signals are reached through the classes, not a particular player, so nothing needs
    // reconnecting when the player changes and Bind stays empty.
    links += PlayerTargetDetector::AttackTargetChanged().Connect(
        [this](PlayerTargetDetector&) { UpdateActiveState(); });
    links += PlayerAgressor::InCombatStateChanged().Connect(
        [this](PlayerAgressor&) { UpdateActiveState(); });
}
void AttackButton::OnPointerDown(const eng::ui::PointerEventData&) {
    if (!IsInteractable()) return;
    buttonPressed = true;
    Hub::isAttackPressed = true;
}
void AttackButton::OnPointerUp(const eng::ui::PointerEventData&) {
    // The hub flag is left for LateUpdate to clear, so a quick tap released before the player's
    // update is still seen.
    buttonPressed = false;
}
// After the frame's updates, so a press is read by the player's brain in the frame it came.
void AttackButton::LateUpdate() {
    // Assigned every frame, so the flag drops as soon as the button is released or dimmed. With
    // attackWhilePressed off, a press lasts only until this line next runs.
    Hub::isAttackPressed = buttonPressed && attackWhilePressed && IsInteractable();
}
void AttackButton::OnDisable() {
    // Both are cleared here, so hiding the button during a press does not leave the attack
    // running.
    buttonPressed = false;
    Hub::isAttackPressed = false;
}
void AttackButton::OnApplicationPause(bool paused) {
    // Acts on resume only, so a press begun before the pause does not carry on after it.
    if (paused || !buttonPressed) return;
    buttonPressed = false;
    Hub::isAttackPressed = false;
}

// Build.
bool BuildButton::NeedToBeEnabled() const {
    ConstructionSite* site = nearCS.Get();
    IUpgradableBuilding* building = site ? site->UpgradableBuilding() : nullptr;
    if (!building) return false;
    // With three conditions, CurUpgrade 0 and 1 show the button and 2 hides it. The cast to int
    // matters for an empty list: levels - 1 is then -1 instead of wrapping to a huge unsigned
    // number.
    const int levels = static_cast<int>(building->ConditionsForUpgrade().size());
    return building->CurUpgrade() < levels - 1;
}
// The building window at the site in reach; without one (a bare interface), the build at once
// that B does.
void BuildButton::OpenBuildWindow() {
    if (BuildingWindow* window = BuildingWindow::Instance()) {
        window->OpenHoleConstruction();
        return;
    }
    Hub::isUpgradePressed = true;
}
void BuildButton::Bind(eng::GameObject* player) {
    builder = Find<PlayerHoleBuilder>(player);
    // The event only reports later changes, so the site already in reach is read now.
    nearCS = builder ? builder->NearConstructionSite() : nullptr;
    if (!builder) return;
    playerLinks += builder->NearCSEvent.Connect([this](ConstructionSite* cs) {
        // Stored before the update, because NeedToBeEnabled reads nearCS.
        nearCS = cs;
        UpdateActiveState();
    });
    // Building a level can reach the last one while the site stays the same, so no NearCSEvent
    // need come.
    playerLinks +=
        builder->UpgradeEvent.Connect([this](ConstructionSite*) { UpdateActiveState(); });
}

// Spouse.
bool GetWifeButton::NeedToBeEnabled() const {
    return wifeKeeper && wifeKeeper->IsCanGetWife();
}
void GetWifeButton::GetWife() {
    Hub::RaiseGetWifePressed();
}
void GetWifeButton::Bind(eng::GameObject* player) {
    picker = Find<PlayerPicker>(player);
    wifeKeeper = Find<PlayerWifeKeeper>(player);
    auto refresh = [this] { UpdateActiveState(); };
    if (wifeKeeper) {
        playerLinks += wifeKeeper->HaveNearWifeEvent.Connect(refresh);
        playerLinks += wifeKeeper->GetWifeEvent.Connect(refresh);
    }
    if (picker) {
        playerLinks += picker->ItemPicked.Connect([this](Item*) { UpdateActiveState(); });
        playerLinks += picker->ItemDropped.Connect([this](Item*) { UpdateActiveState(); });
    }
}

// Home.
bool HomeButton::NeedToBeEnabled() const {
    return teleporter && teleporter->CanTeleport();
}
void HomeButton::Teleport() {
    Hub::isTeleportPressed = true;
}
// Without a teleport in reach the last picture stays. The leading :: is needed because the method
// Teleport hides the class of that name here.
void HomeButton::ShowSprite() {
    ::Teleport* tp = teleporter ? teleporter->NearTeleport() : nullptr;
    if (!tp || !buttonImg) return;
    // A bit test: the default mask 17 has bits 16 and 1, so a location value of 16 gives the out
    // picture (16 & 17 = 16) and 4 gives the in picture (4 & 17 = 0).
    const bool out = (static_cast<int>(tp->TeleportOutLocation()) & static_cast<int>(outLocMask));
    buttonImg->sprite = out ? tpOutSprite : tpInSprite;
}
void HomeButton::Bind(eng::GameObject* player) {
    teleporter = Find<PlayerTeleporter>(player);
    if (!teleporter) return;
    ShowSprite();
    playerLinks += teleporter->NearTeleportEvent.Connect([this](::Teleport*) {
        // The picture changes first, so the button does not appear with the one from the previous
        // teleport.
        ShowSprite();
        UpdateActiveState();
    });
}

// Scene change.
bool LocationChangeButton::NeedToBeEnabled() const {
    return teleporter && teleporter->CanChangeScene();
}
void LocationChangeButton::ChangeLocation() {
    Hub::isSceneChangePressed = true;
}
void LocationChangeButton::Refresh() {
    // NeedToBeEnabled is true only with a teleporter, which makes the dereference below valid. In
    // the lobby the picture is the forest; anywhere else it is the house.
    if (NeedToBeEnabled() && buttonImg)
        buttonImg->sprite =
            teleporter->CurLocation() == LocationType::House_Lobby ? forestSprite : houseSprite;
    UpdateActiveState();
}
void LocationChangeButton::Bind(eng::GameObject* player) {
    teleporter = Find<PlayerTeleporter>(player);
    if (teleporter) playerLinks += teleporter->NearSceneChangeEvent.Connect([this] { Refresh(); });
}

// Sleep.
bool SleepButton::NeedToBeEnabled() const {
    return sleeper && sleeper->IsInHole();
}
void SleepButton::Sleep() {
    Hub::isSleepPressed = true;
    // Raised after the flag is set, so listeners already find the sleep request in the hub.
    Clicked.Emit();
}
void SleepButton::Refresh() {
    // Being in the hole makes the button visible, while CanSleepInHole alone decides whether it
    // can be tapped.
    SetInteractable(sleeper && sleeper->CanSleepInHole());
    UpdateActiveState();
}
void SleepButton::OnUiInit() {
    if (PlayerManager* pm = Managers::player())
        links += pm->CheerfulDamageBonusPercChanged.Connect([this](PlayerManager&) { Refresh(); });
    links += PlayerSleeper::Slept().Connect(
        [this](PlayerSleeper&, const PlayerSleeper::SleepArgs&) { Refresh(); });
}
void SleepButton::Bind(eng::GameObject* player) {
    sleeper = Find<PlayerSleeper>(player);
    teleporter = Find<PlayerTeleporter>(player);
    // The teleporter serves only to signal a change of location, after which both sleeper checks
    // are asked again.
    if (teleporter)
        playerLinks += teleporter->ChangeLocationEvent.Connect(
            [this](LocationType, LocationType) { Refresh(); });
}
