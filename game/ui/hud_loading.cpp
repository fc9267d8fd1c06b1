/*
 * Runs three pieces of the HUD: the advice card over a scene change, the offer to make or replace
 * a child, and the forest map with its button. Each takes its state from the managers when an
 * event arrives or a panel opens, and writes it straight into the widgets, so little is cached.
 * The loading card follows a fixed order: scene change started, completed, then closed by the
 * player. The child panel listens only while its window is enabled. The map binds to the current
 * player, rebinds on a spawn, and places its icons in SetupPanel.
 */
#include "game/ui/hud_loading.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/family/potential_spouse.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/player/teleport.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"
#include "game/ui/hud_common.hpp"
#include "game/ui/windows.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/water_location_target.hpp"

namespace {
constexpr const char* kHoleTag = "Hole";
constexpr const char* kHoleEnterTag = "HoleEnter";

// Null while no player manager is registered, so callers test the result before they read save
// data or the player object.
PlayerManager* Players() {
    return PlayerManager::IsRegistered() ? PlayerManager::Instance() : nullptr;
}
}  // namespace

// A list that has become shorter than the saved index still gives a card: saved 7 with 5 cards
// shows card 4, and NextAdvice then stores 0. The count test comes first because std::clamp must
// not get an upper bound of -1.
int LoadingPanel::ShownAdvice(int saved, int count) {
    return count > 0 ? std::clamp(saved, 0, count - 1) : 0;
}

int LoadingPanel::CurLoadingAdvice() const {
    PlayerManager* pm = Players();
    return pm ? pm->SaveData().curLoadingAdvice : 0;
}

// The index lives in the player's save data. Without a player manager the write is dropped and the
// getter gives 0, so the first card is shown.
void LoadingPanel::SetCurLoadingAdvice(int value) {
    if (PlayerManager* pm = Players()) pm->SaveData().curLoadingAdvice = value;
}

void LoadingPanel::OnInitializeUI() {
    hud::SetActive(cardObj, false);
    if (closeLoadingButton)
        connections_ += closeLoadingButton->onClick.Connect([this] { CloseCard(); });
    SceneTransitionCoordinator* t = SceneTransitionCoordinator::Instance();
    if (!t) return;
    connections_ += t->SceneChangeStarted.Connect([this] { OnSceneChangeStarted(); });
    connections_ += t->SceneChangeCompleted.Connect([this] { OnSceneChangeCompleted(); });
}

// With no cards this returns before anything is switched on and `shown_` stays -1, which makes
// OnSceneChangeCompleted skip its work too.
void LoadingPanel::OnSceneChangeStarted() {
    const int count = static_cast<int>(IUCs.size());
    if (count == 0) return;
    // The close button stays hidden until loading ends, so the player can't dismiss the card over
    // a half-loaded scene.
    if (closeLoadingButton) hud::SetActive(closeLoadingButton->gameObject(), false);
    shown_ = ShownAdvice(CurLoadingAdvice(), count);
    hud::SetText(adviceText, IUCs[static_cast<size_t>(shown_)].Value());
    hud::SetActive(cardObj, true);
    // The next index is stored as soon as the card is shown, not when it is closed, so quitting in
    // the middle of a load doesn't bring the same card again from this data.
    SetCurLoadingAdvice(NextAdvice(shown_, count));
    hud::SetActive(loadingObj, true);
    if (GameWindow* g = GameWindow::Instance(); g && g->IsOpened()) g->CloseWindow();
}

void LoadingPanel::OnSceneChangeCompleted() {
    if (shown_ < 0) return;
    hud::SetActive(loadingObj, false);
    if (closeLoadingButton) hud::SetActive(closeLoadingButton->gameObject(), true);
}

// Setting `shown_` back to -1 marks that no card is up. The game window closed at the start of the
// change is opened again only if no other window is open by now.
void LoadingPanel::CloseCard() {
    hud::SetActive(cardObj, false);
    shown_ = -1;
    GameWindow* g = GameWindow::Instance();
    if (g && !Window::OpenedWindow()) g->OpenGameWindow();
}

// The clicks are kept apart from `subscriptions_`, so the buttons stay connected when
// WindowChangeState drops the other connections.
void MakeChildPanel::Awake() {
    if (makeChildButton) clicks_ += makeChildButton->onClick.Connect([this] { MakeChild(); });
    if (makeExtraChildButton)
        clicks_ += makeExtraChildButton->onClick.Connect([this] { MakeExtraChild(); });
}

// The flag makes repeated calls with the same state harmless: a second enable would otherwise
// connect each handler twice. The teleporter has its own connection and must be dropped
// separately.
void MakeChildPanel::WindowChangeState(bool enabled) {
    if (enabled && !isSubscribed) {
        Subscribe();
    } else if (!enabled && isSubscribed) {
        subscriptions_ = {};
        teleporter_.Disconnect();
        isSubscribed = false;
    }
    Refresh();
}

// Only managers that exist at this moment are connected. One that appears later is picked up the
// next time the window is disabled and enabled again.
void MakeChildPanel::Subscribe() {
    isSubscribed = true;
    const auto refresh = [this] { Refresh(); };
    if (HolesManager::IsRegistered())
        subscriptions_ += HolesManager::Instance()->ChangeResourcesEvent.Connect(refresh);
    if (PlayerManager* pm = Players()) {
        subscriptions_ += pm->LeveledUp.Connect(
            [refresh](PlayerManager&, const LevelChangedArgs&) { refresh(); });
        subscriptions_ += pm->PlayerSpawned.Connect([this](eng::GameObject* p) {
            BindTeleporter(p);
            Refresh();
        });
        // A player who spawned before the window opened sends no further PlayerSpawned, so it is
        // bound here directly.
        if (pm->playerGO) BindTeleporter(pm->playerGO.Get());
    }
    if (FamilyManager* f = FamilyManager::Loaded()) {
        subscriptions_ += f->ChildCreated.Connect(refresh);
        subscriptions_ += f->ChildReleased.Connect(refresh);
        subscriptions_ += f->ChildStageChanged.Connect(refresh);
    }
}

// The old connection goes first, so after a respawn only the new player's moves refresh the panel.
// A null player just leaves it unconnected.
void MakeChildPanel::BindTeleporter(eng::GameObject* player) {
    teleporter_.Disconnect();
    if (auto* t = player ? player->GetComponent<PlayerTeleporter>() : nullptr)
        teleporter_ =
            t->ChangeLocationEvent.Connect([this](LocationType, LocationType) { Refresh(); });
}

void MakeChildPanel::Refresh() {
    FamilyManager* f = FamilyManager::Loaded();
    PlayerManager* pm = Players();
    // The location counts as outside when it shares no bit with `holeMask`. With the default 238,
    // a location value of 16 gives 0 and passes, while 64 is kept and hides the panel.
    const bool outside = pm && (static_cast<int>(pm->CurLocation()) & holeMask) == 0;
    const bool shown = f && pm && f->SaveData().haveWife && !f->GetGrowingChild() && outside;
    hud::SetActive(gameObject(), shown);
    if (!shown) return;
    const GameCondition* level = nullptr;
    // Only the first Level condition counts. With none the level is taken as met; with one but no
    // holes manager to check it, it is taken as not met.
    for (const GameCondition& c : f->MakeChildConditions().conditions)
        if (!level && c.type == BuildConditionType::Level) level = &c;
    HolesManager* holes = HolesManager::IsRegistered() ? HolesManager::Instance() : nullptr;
    const bool levelMet = !level || (holes && holes->gameConditionChecker.CheckCondition(*level));
    hud::SetText(makeChildPriceText, std::to_string(f->FoodForChild()));
    if (level)
        hud::SetText(levelNeedText, std::to_string(pm->SaveData().levelingData.curLevel) + "/" +
                                        std::to_string(level->value));
    hud::SetActive(levelNeedPanel, !levelMet);
    // Below the needed level both buttons are hidden and the level panel shows instead. Once it is
    // met, exactly one button shows, chosen by CanReplaceChild.
    const bool replace = f->CanReplaceChild();
    hud::SetActive(makeChildButtonGo, levelMet && !replace);
    hud::SetActive(makeExtraChildButtonGo, levelMet && replace);
    const bool haveFood = holes && holes->CurFood() >= f->FoodForChild();
    hud::SetInteractable(makeChildButton.Get(), haveFood);
}

// The player and its keeper are looked up at click time, so a respawn needs no rebinding here. The
// panel is not refreshed directly: the family events connected in Subscribe do that.
void MakeChildPanel::MakeChild() {
    PlayerManager* pm = Players();
    eng::GameObject* player = pm ? pm->playerGO.Get() : nullptr;
    if (auto* keeper = player ? player->GetComponent<PlayerChildKeeper>() : nullptr)
        keeper->TryMakeChild();
}

void MakeChildPanel::MakeExtraChild() {
    PlayerManager* pm = Players();
    eng::GameObject* player = pm ? pm->playerGO.Get() : nullptr;
    if (auto* keeper = player ? player->GetComponent<PlayerChildKeeper>() : nullptr)
        keeper->TryReplaceChild();
}

// World x maps to the map's x and world z to its y. With terrain 650 and a map 400 wide, x = 325
// lands at 200. Results are not clamped, so a point beyond the terrain falls outside the map; a
// terrain of 0 or less gives the origin instead of a division by zero.
eng::Vec2 MapPanel::MapPosition(eng::Vec3 world, eng::Vec2 size, float terrain) {
    if (terrain <= 0) return {0, 0};
    return {world.x / terrain * size.x, world.z / terrain * size.y};
}

void MapButton::Awake() {
    if (auto* b = GetComponent<eng::ui::Button>())
        click_ = b->onClick.Connect([] {
            if (GameWindow* g = GameWindow::Instance()) g->OpenMap();
        });
}

void MapPanel::OnInitializeUI() {
    if (!buttonGO)
        if (MapButton* b = eng::FindObjectOfType<MapButton>(true)) buttonGO = b->gameObject();
    if (closeButton)
        lasting_ += closeButton->onClick.Connect([] {
            if (MapWindow* m = MapWindow::Instance()) m->OpenGameWindow();
        });
    if (PlayerManager* pm = Players()) {
        if (pm->playerGO) Bind(pm->playerGO.Get());
        lasting_ += pm->PlayerSpawned.Connect([this](eng::GameObject* p) { Bind(p); });
    }
    // Measured once, before SetupPanel moves either rect. With the pointer at (10, 20) and the
    // icon at (10, 14) the offset is (0, 6), so a pointer moved to (200, 150) later puts the icon
    // at (200, 144).
    if (playerPointerRect && playerIconRect)
        playerIconOffset = playerPointerRect->anchoredPosition - playerIconRect->anchoredPosition;
}

// Clearing `player_` first cuts the connections to the previous player. A missing teleporter is
// logged, but the spouses, button and entrances are still set up.
void MapPanel::Bind(eng::GameObject* player) {
    player_ = {};
    playerTransform = player ? player->transform() : nullptr;
    playerMove = player ? player->GetComponent<PlayerMove>() : nullptr;
    auto* teleporter = player ? player->GetComponent<PlayerTeleporter>() : nullptr;
    if (!teleporter) {
        hud::LogNullRef("MapPanel");
    } else {
        const auto refresh = [this](LocationType, LocationType) { RefreshButton(); };
        player_ += teleporter->ChangeSceneEvent.Connect(refresh);
        player_ += teleporter->ChangeLocationEvent.Connect(refresh);
    }
    spouses.clear();
    for (PotentialSpouse* s : eng::FindObjectsOfType<PotentialSpouse>(true))
        spouses.emplace_back(s);
    RefreshButton();
    FindHoleEntrances();
}

void MapPanel::RefreshButton() {
    PlayerManager* pm = Players();
    hud::SetActive(buttonGO, pm && pm->CurLocation() == LocationType::Forest);
}

// The list is emptied before the search, so when no hole is found SetupPanel hides the entrance
// icons rather than using old ones.
void MapPanel::FindHoleEntrances() {
    holeEntrances.clear();
    eng::GameObject* hole = eng::GameObject::FindWithTag(kHoleTag);
    if (!hole) return;
    for (Teleport* t : hole->GetComponentsInChildren<Teleport>(true))
        if (t->gameObject()->CompareTag(kHoleEnterTag)) holeEntrances.emplace_back(t);
}

void MapPanel::Place(eng::ui::RectTransform* icon, eng::Vec3 world) const {
    if (!icon || !mapImage) return;
    icon->anchoredPosition = MapPosition(world, mapImage->sizeDelta, terrainSize);
}

void MapPanel::SetupPanel() {
    if (playerTransform && playerPointerRect) {
        Place(playerPointerRect.Get(), playerTransform->position());
        if (playerIconRect)
            playerIconRect->anchoredPosition =
                playerPointerRect->anchoredPosition - playerIconOffset;
        const float yaw = playerMove ? playerMove->YawRotation().EulerAngles().y
                                     : playerTransform->eulerAngles().y;
        // Brings the yaw into 0 to 360: -90 becomes 270 and 450 becomes 90. The second fmod is
        // needed because the first keeps the sign of its input. The heading is then negated for
        // the pointer's z angle.
        const float heading = std::fmod(std::fmod(yaw, 360.0f) + 360.0f, 360.0f);
        playerPointerRect->transform()->SetLocalEulerAngles({0, 0, -heading});
    }
    FamilyManager* f = FamilyManager::Loaded();
    const bool canTake = f && f->CanHaveWife();
    // Icons and spouses are paired by index. Icons beyond the list, or whose spouse is gone, are
    // hidden, and all of them are when the family can't take a wife.
    for (size_t i = 0; i < wildWifeRects.size(); ++i) {
        eng::ui::RectTransform* icon = wildWifeRects[i].Get();
        if (!icon) continue;
        PotentialSpouse* s = i < spouses.size() ? spouses[i].Get() : nullptr;
        const bool shown = canTake && s;
        hud::SetActive(icon->gameObject(), shown);
        if (shown) Place(icon, s->transform()->position());
    }
    for (size_t i = 0; i < holeEntranceRects.size(); ++i) {
        eng::ui::RectTransform* icon = holeEntranceRects[i].Get();
        if (!icon) continue;
        Teleport* t = i < holeEntrances.size() ? holeEntrances[i].Get() : nullptr;
        hud::SetActive(icon->gameObject(), t && t->gameObject()->activeInHierarchy());
        if (t) Place(icon, t->transform()->position());
    }
    PlaceWater();
}

void MapPanel::PlaceWater() {
    if (!waterLocationRect) return;
    WaterLocationTarget* water = nullptr;
    // The search runs anew on each SetupPanel, so a change to ShowOnMap or to the location shows
    // the next time the panel is set up.
    for (WaterLocationTarget* w : eng::FindObjectsOfType<WaterLocationTarget>())
        if (w->Location == LocationType::Forest && w->ShowOnMap) {
            water = w;
            break;
        }
    hud::SetActive(waterLocationRect->gameObject(), water != nullptr);
    if (water) Place(waterLocationRect.Get(), water->transform()->position());
}
