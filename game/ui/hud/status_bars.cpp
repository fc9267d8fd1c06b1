/*
 * Keeps the screen's bars, icons and texts in step with the player and the managers. Elements tied
 * to a player look up its component in Bind and put their handlers in playerLinks, while handlers
 * on managers or static events go into links or a connection of the element's own. For the bars, a
 * change reported by an event is animated, but binding or showing the window sets the value at
 * once. Several elements remember what they last showed and skip equal values; the frame rate and
 * the play time are polled in Update.
 */
#include "game/ui/hud/status_bars.hpp"

#include <cmath>
#include <string>

#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_damage_taker.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/ui/hud/hud_formats.hpp"

namespace {
Tolmek::UI::Bar* OwnBar(eng::Component& c) {
    return c.gameObject()->GetComponentInChildren<Tolmek::UI::Bar>(true);
}
// The one place that chooses between a gliding and an immediate change; an element without a bar
// passes through harmlessly.
void Put(Tolmek::UI::Bar* bar, float value, float max, bool animated) {
    if (!bar) return;
    if (animated)
        bar->SetValue(value, max, false);
    else
        bar->SetValueInstantly(value, max);
}
}  // namespace

// Health.
void HealthBar::OnUiInit() {
    bar = OwnBar(*this);
}
void HealthBar::Bind(eng::GameObject* player) {
    damageTaker = player ? player->GetComponent<PlayerDamageTaker>() : nullptr;
    // Without a damage taker the bar keeps its last picture, as Show does nothing until another
    // player is bound.
    if (!damageTaker) return;
    playerLinks += damageTaker->HealthRestored.Connect([this](DamageTaker&) { Show(true); });
    playerLinks += damageTaker->DamageTaken.Connect(
        [this](DamageTaker&, const DamageTaker::DamageTakenArgs&) { Show(true); });
    // The first value is set instantly, so a new player's health does not glide up or down from
    // the previous one's.
    Show(false);
}
void HealthBar::WindowChangeState(bool enabled) {
    // Catches up in one step when the window is shown, with no animation from an older value.
    if (enabled && damageTaker) Show(false);
}
void HealthBar::Show(bool animated) {
    if (damageTaker) Put(bar.Get(), damageTaker->CurHealth(), damageTaker->MaxHealth(), animated);
}

// Satiety.
void SatietyBar::OnUiInit() {
    bar = OwnBar(*this);
}
void SatietyBar::Bind(eng::GameObject* player) {
    eater = player ? player->GetComponent<PlayerEater>() : nullptr;
    if (!eater) return;
    playerLinks += eater->satietyChangeEvent.Connect([this] { Show(true); });
    Show(false);
}
void SatietyBar::WindowChangeState(bool enabled) {
    // No test of the eater is needed here, since Show makes it.
    if (enabled) Show(false);
}
void SatietyBar::Show(bool animated) {
    if (eater) Put(bar.Get(), eater->CurSatiety(), eater->MaxSatiety(), animated);
}

// Cheerfulness.
void CheerfulBar::OnUiInit() {
    bar = OwnBar(*this);
    if (PlayerManager* pm = Managers::player()) {
        // These connections belong to the manager, not to a player, so they are made once here and
        // not again in each Bind.
        links += pm->CheerfulChanged.Connect([this](PlayerManager&) { Show(true); });
        links +=
            pm->CheerfulDamageBonusPercChanged.Connect([this](PlayerManager&) { ShowBonus(); });
    }
}
void CheerfulBar::Bind(eng::GameObject* player) {
    playerSleeper = player ? player->GetComponent<PlayerSleeper>() : nullptr;
    Show(false);
    ShowBonus();
}
void CheerfulBar::WindowChangeState(bool enabled) {
    if (enabled) Show(false);
}
void CheerfulBar::Show(bool animated) {
    // The value comes from the player's sleeper although the event comes from the manager, so
    // events before a player is bound change nothing. The scale is fixed at 100.
    if (playerSleeper) Put(bar.Get(), playerSleeper->CurCheerful(), 100, animated);
}
void CheerfulBar::ShowBonus() {
    PlayerManager* pm = Managers::player();
    const int bonus = pm ? pm->CheerfulDamageBonusPerc() : 0;
    // The flag forces the first pass through. Without it, a first bonus equal to the initial
    // shownBonus_ would return here and leave the panel in its authored state.
    if (bonusShown_ && bonus == shownBonus_) return;
    bonusShown_ = true;
    shownBonus_ = bonus;
    if (damagePanelGo) damagePanelGo->SetActive(bonus != 0);
    // At 0 the panel is hidden and the old text stays in it; the next bonus other than 0 rewrites
    // the text.
    if (bonus != 0 && damageBuffText) damageBuffText->text = HudFormats::SignedPercent(bonus);
}

// Hydration.
void ThirstPanel::OnInitializeUI() {
    // A repeated initialisation would connect to the manager a second time, so it ends here.
    if (initialized_) return;
    initialized_ = true;
    bar = OwnBar(*this);
    if (PlayerManager* pm = Managers::player())
        changed_ = pm->HydrationPartsCountChanged.Connect([this](PlayerManager&) { Show(true); });
    Show(false);
}
void ThirstPanel::OnEnable() {
    // Enabling may come before initialisation, when the bar has not been looked up yet;
    // OnInitializeUI then does the first Show itself.
    if (initialized_) Show(false);
}
void ThirstPanel::Show(bool animated) {
    PlayerManager* pm = Managers::player();
    if (!pm) return;
    Put(bar.Get(), static_cast<float>(pm->CurHydrationPartsCount()),
        static_cast<float>(pm->MaxHydrationPartsCount()), animated);
    // The icon follows the manager's thirst state, not the count drawn in the bar, and is switched
    // only on a difference.
    if (satietyFallIcon && satietyFallIcon->activeSelf() != pm->IsThirsty())
        satietyFallIcon->SetActive(pm->IsThirsty());
}

// Level.
void LvlIcon::OnInitializeUI() {
    SaveManager* save = Managers::save();
    // The level is read once the save is ready, or right away when there is no save manager to
    // wait for.
    if (!save || save->IsReady()) return Init();
    loaded_ = save->DataLoaded.Connect([this](bool) {
        // Cut before Init so that a second load event cannot connect XpGained again.
        loaded_.Disconnect();
        Init();
    });
}
void LvlIcon::Init() {
    if (PlayerManager* pm = Managers::player())
        gained_ = pm->XpGained.Connect(
            [this](PlayerManager&, const XpGainedEventArgs&) { WriteLevel(); });
    WriteLevel();
}
void LvlIcon::WriteLevel() {
    PlayerManager* pm = Managers::player();
    // Experience gains are far more frequent than new levels, so the text is rewritten only if the
    // level differs from the one last written.
    if (!pm || pm->levelingData.curLevel == curLevel) return;
    curLevel = pm->levelingData.curLevel;
    if (lvlText) lvlText->text = std::to_string(curLevel);
}

// Combat.
void CombatIcon::OnUiInit() {
    // The event is static and not tied to one player object, so the connection sits in links and
    // stays valid when the player changes.
    links += PlayerAgressor::InCombatStateChanged().Connect([this](PlayerAgressor&) { Refresh(); });
}
void CombatIcon::Refresh() {
    // The player is looked up afresh at each refresh; with none present the icon hides.
    auto* agressor =
        PlayerComponentCache::HasPlayer() ? PlayerComponentCache::Get<PlayerAgressor>() : nullptr;
    const bool show = agressor && agressor->IsInCombat();
    if (gameObject()->activeSelf() != show) gameObject()->SetActive(show);
}

// Damage flash.
void DamagedFrame::Bind(eng::GameObject* player) {
    auto* taker = player ? player->GetComponent<PlayerDamageTaker>() : nullptr;
    if (player && !taker) LogNullRef("DamagedFrame");
    if (!taker) return;
    playerLinks +=
        taker->DamageTaken.Connect([this](DamageTaker&, const DamageTaker::DamageTakenArgs&) {
            // A hit during a running flash restarts it at full strength; the times do not add up.
            left_ = flashSeconds;
            Show(peakAlpha);
        });
}
void DamagedFrame::WindowChangeState(bool enabled) {
    if (enabled) return;
    // Hiding the window cancels the flash, so the rest of it does not play when the window
    // returns.
    left_ = 0;
    Show(0);
}
void DamagedFrame::Update() {
    if (left_ <= 0) return;
    left_ -= eng::Time::deltaTime();
    // Fades in a straight line: with a peak of 0.4 over 0.5 seconds, 0.25 seconds left gives 0.2.
    // The step that brings the time to 0 or below writes 0 once, after which Update returns early.
    // The test of flashSeconds guards the division.
    Show(left_ > 0 && flashSeconds > 0 ? peakAlpha * left_ / flashSeconds : 0);
}
void DamagedFrame::Show(float alpha) {
    if (auto* image = GetComponent<eng::ui::Image>()) image->color.a = alpha;
}

// Map heart.
void MapHeartIcon::OnUiInit() {
    if (PlayerManager* pm = Managers::player())
        links +=
            pm->LeveledUp.Connect([this](PlayerManager&, const LevelChangedArgs&) { Refresh(); });
}
void MapHeartIcon::Bind(eng::GameObject* player) {
    auto* keeper = player ? player->GetComponent<PlayerWifeKeeper>() : nullptr;
    if (player && !keeper) LogNullRef("MapHeartIcon");
    // A new wife and a level gained are the two events that make the icon ask CanHaveWife again;
    // this one belongs to the player, so it is linked anew for each.
    if (keeper) playerLinks += keeper->GetWifeEvent.Connect([this] { Refresh(); });
}
void MapHeartIcon::Refresh() {
    FamilyManager* family = FamilyManager::Loaded();
    // Until the family manager is loaded the icon stays hidden.
    const bool show = family && family->CanHaveWife();
    if (gameObject()->activeSelf() != show) gameObject()->SetActive(show);
}

// Frame rate.
void FrameRateText::Update() {
    // Unscaled time keeps the figure true to real seconds when game time is slowed or stopped.
    seconds_ += eng::Time::unscaledDeltaTime();
    ++frames_;
    if (seconds_ < 1) return;
    // An average over at least one second, divided by the real span: 90 frames in 1.5 seconds give
    // 60. The return above keeps the divisor at 1 or more.
    const int fps = static_cast<int>(std::lround(frames_ / seconds_));
    // The counters restart before the next return, so an unchanged figure still begins a new
    // measuring span.
    seconds_ = 0;
    frames_ = 0;
    if (fps == shown_ || !text) return;
    shown_ = fps;
    text->text = std::to_string(fps) + " FPS";
}

// Play time.
void TotalPlayTimePanel::Update() {
    ServiceManager* service = Managers::service();
    if (!service) return;
    // Rounded down, so 59.9 seconds still count as 59 and the text is rebuilt only when a new
    // whole second begins, not each frame.
    const auto s = static_cast<int64_t>(std::floor(service->TotalPlayTimeSeconds()));
    if (s == shownSeconds) return;
    shownSeconds = s;
    if (timeText) timeText->text = HudFormats::PlayTime(s);
}
