/*
 * Shows the growing child's progress and the family's satiety in two panels that switch their own
 * objects on and off. Events lead to UpdatePanel, which reads the family manager afresh, so
 * handlers pass on no data; its argument only chooses between SetValue and SetValueInstantly. The
 * child panel connects when its window opens and disconnects when it closes, while the satiety
 * panel connects at initialisation and again for each new player.
 */
#include "game/ui/hud/family_panels.hpp"

#include <string>

#include "engine/scene/game_object.hpp"
#include "game/family/family_manager.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/ui/hole_info_panels_state.hpp"
#include "game/ui/hud/hud_formats.hpp"

namespace {
// Returns the requested state, so a caller can set the visibility and leave early in a single
// test.
bool SetShown(eng::GameObject* go, bool shown) {
    if (go->activeSelf() != shown) go->SetActive(shown);
    return shown;
}
// The hole panels' signal is static and does not depend on the managers' lifetime, so its handlers
// check that both are registered before updating.
bool ManagersRegistered() {
    return ManagerSingleton<FamilyManager>::IsRegistered() &&
           ManagerSingleton<PlayerManager>::IsRegistered();
}
}  // namespace

void GrowChildPanel::WindowChangeState(bool enabled) {
    if (enabled)
        Subscribe();
    else
        Unsubscribe();
    // This runs on closing too, so the panel's visibility and values are also current at that
    // point.
    UpdatePanel(true);
}

void GrowChildPanel::Subscribe() {
    // Without this check, a second opening with no closing between would connect each handler
    // twice.
    if (isSubscribed) return;
    isSubscribed = true;
    if (FamilyManager* fm = Managers::family()) {
        auto instant = [this] { UpdatePanel(false); };
        links_ += fm->ChildCreated.Connect(instant);
        links_ += fm->ChildReleased.Connect(instant);
        links_ += fm->ChildStageChanged.Connect(instant);
        links_ += fm->ChildExpGained.Connect(
            [this](const FamilyManager::ChildExpGainedEventArgs&) { UpdatePanel(true); });
    }
    links_ += HoleInfoPanelsState::Changed().Connect([this] {
        if (ManagersRegistered()) UpdatePanel(false);
    });
    // A new player brings another teleporter, so the link to it has to be made again before the
    // panel updates.
    if (PlayerManager* pm = Managers::player())
        links_ += pm->PlayerSpawned.Connect([this](eng::GameObject*) {
            BindTeleporter();
            UpdatePanel(false);
        });
    if (PlayerComponentCache::HasPlayer()) BindTeleporter();
}

void GrowChildPanel::Unsubscribe() {
    if (!isSubscribed) return;
    isSubscribed = false;
    links_.Clear();
    teleporterLink_.Disconnect();
}

void GrowChildPanel::BindTeleporter() {
    // The teleporter has a link of its own so that it can be replaced without touching `links_`.
    // Disconnecting first means a player without a teleporter leaves no link to the previous one.
    teleporterLink_.Disconnect();
    if (auto* tp = PlayerComponentCache::Get<PlayerTeleporter>())
        teleporterLink_ = tp->ChangeLocationEvent.Connect(
            [this](LocationType, LocationType) { UpdatePanel(false); });
}

void GrowChildPanel::UpdatePanel(bool animated) {
    FamilyManager* fm = Managers::family();
    const auto* child = fm ? fm->GetGrowingChild() : nullptr;
    // Leaving here also covers a null `child`, which the code below dereferences.
    if (!SetShown(gameObject(), child && !HoleInfoPanelsState::IsAnyShown())) return;
    if (bar) {
        if (animated)
            bar->SetValue(child->xpPerc, 100, false);
        else
            bar->SetValueInstantly(child->xpPerc, 100);
    }
    if (progressText) {
        const std::string text = HudFormats::GrowthPercent(child->xpPerc);
        if (progressText->text != text) progressText->text = text;
    }
}

void FamilySatietyPanel::OnUiInit() {
    if (FamilyManager* fm = Managers::family())
        links += fm->FamilySatietyChanged.Connect([this] { UpdatePanel(true); });
    links += HoleInfoPanelsState::Changed().Connect([this] {
        if (ManagersRegistered()) UpdatePanel(false);
    });
}

void FamilySatietyPanel::Bind(eng::GameObject* player) {
    auto* tp = player ? player->GetComponent<PlayerTeleporter>() : nullptr;
    if (tp)
        playerLinks += tp->ChangeLocationEvent.Connect(
            [this](LocationType, LocationType) { UpdatePanel(false); });
}

void FamilySatietyPanel::UpdatePanel(bool animated) {
    FamilyManager* fm = Managers::family();
    const bool family = fm && (fm->haveWife || fm->haveChild());
    // Past this line `fm` is not null, because `family` is false without it.
    if (!SetShown(gameObject(), family && !HoleInfoPanelsState::IsAnyShown())) return;
    // A multiplier of 0.75 gives -25, so the damage panel shows "-25%"; a multiplier of 1 gives 0
    // and hides it.
    const int n = HudFormats::FamilyMalusPercent(fm->FamilyAttackDamageMultiplier());
    if (damagePanelGo) SetShown(damagePanelGo.Get(), n != 0);
    if (n != curDamageBonusPerc) {
        curDamageBonusPerc = n;
        // Zero is written as "0%" here, because SignedPercent returns an empty string for it;
        // negative numbers bring their own minus sign.
        if (attackPowerPerText)
            attackPowerPerText->text =
                n < 1 ? std::to_string(n) + "%" : HudFormats::SignedPercent(n);
    }
    if (!bar) return;
    if (animated)
        bar->SetValue(fm->CurFamilySatiety(), fm->MaxFamilySatiety(), false);
    else
        bar->SetValueInstantly(fm->CurFamilySatiety(), fm->MaxFamilySatiety());
}
