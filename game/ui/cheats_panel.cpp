/*
 * Controls when the developer panel is visible, detects the taps that unlock it, and runs several
 * of its buttons. DevModeSwitcher gathers tap times, switches the debug manager to Development and
 * then toggles the panel it finds under the running UIBootstrap. Toggle opens the panel only while
 * cheats are active, so the mode has to change first. OnInitializeUI connects the signals that may
 * close the panel and registers its snapshot, and OnDestroy undoes both.
 */
#include "game/ui/cheats_panel.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/services/ads_launcher.hpp"
#include "game/services/cheat_manager.hpp"
#include "game/services/debug_manager.hpp"
#include "game/services/remote_settings_loader.hpp"
#include "game/ui/card_widgets.hpp"
#include "game/ui/ui_bootstrap.hpp"

namespace {
DebugManager* Debug() {
    return DebugManager::IsRegistered() ? Managers::debug() : nullptr;
}
bool CheatsActive() {
    DebugManager* d = Debug();
    return d && d->AreCheatsActive();
}
}  // namespace

CheatsPanel* CheatsPanel::Find() {
    UIBootstrap* root = UIBootstrap::Running();
    // The search must include inactive objects, since a closed panel has its own object switched
    // off.
    return root ? root->GetComponentInChildren<CheatsPanel>(true) : nullptr;
}

void CheatsPanel::OnInitializeUI() {
    // The signal handlers go through this reference and do nothing once the panel is gone. The
    // snapshot callback captures the panel directly, so it has to be unregistered in OnDestroy.
    eng::Ref<CheatsPanel> self(this);
    modeChanged_ = DebugManager::DebugModeChanged().Connect([self](DebugManager&) {
        if (CheatsPanel* p = self.Get()) p->UpdateActiveState();
    });
    remoteLoaded_ = RemoteSettingsLoader::Loaded().Connect(
        [self](RemoteSettingsLoader*, const RemoteSettingsLoader::LoadedArgs&) {
            if (CheatsPanel* p = self.Get()) p->UpdateActiveState();
        });
    StateDump::Register(
        kDumpSection,
        [this] {
            DebugManager* d = Debug();
            size_t taps = 0;
            // Taps are summed over all switchers in the scene, inactive ones included.
            for (DevModeSwitcher* sw : eng::FindObjectsOfType<DevModeSwitcher>(true))
                taps += sw->clickTimes.size();
            return eng::Json{{"open", isPanelOpen},
                             {"taps", taps},
                             {"cheatsActive", CheatsActive()},
                             {"allowed", d && d->AreCheatsAllowed()}};
        },
        this);
    SetPanelOpen(false);
}

void CheatsPanel::OnDestroy() {
    modeChanged_.Disconnect();
    remoteLoaded_.Disconnect();
    StateDump::Unregister(kDumpSection, this);
}

void CheatsPanel::SetPanelOpen(bool open) {
    isPanelOpen = open;
    if (gameObject()->activeSelf() != open) gameObject()->SetActive(open);
}

void CheatsPanel::Toggle() {
    // An open panel closes whatever the cheat state; a closed one opens only while cheats are
    // active.
    SetPanelOpen(!isPanelOpen && CheatsActive());
}

void CheatsPanel::UpdateActiveState() {
    if (isPanelOpen && !CheatsActive()) SetPanelOpen(false);
}

void DevModeSwitcher::OnClick() {
    DebugManager* d = Debug();
    if (!d || !d->AreCheatsAllowed()) {
        // Taps made while cheats are disallowed are forgotten, so they cannot count towards the
        // gesture later.
        clickTimes.clear();
        return;
    }
    if (d->AreCheatsActive()) {
        clickTimes.clear();
        if (CheatsPanel* p = CheatsPanel::Find()) p->Toggle();
        return;
    }
    const double now = eng::Time::realtimeSinceStartup();
    clickTimes.push_back(now);
    // Only taps inside the sliding window stay. With a window of 2 seconds and a tap at 10.0, one
    // at 7.9 is dropped and one at exactly 8.0 is kept.
    while (!clickTimes.empty() && clickTimes.front() < now - d->DevModeClickTime())
        clickTimes.pop_front();
    if (static_cast<int>(clickTimes.size()) < d->DevModeClickCount()) return;
    clickTimes.clear();
    // This must come before Toggle, which would otherwise find cheats inactive and leave the panel
    // closed.
    d->ChangeDebugState(DebugManager::Mode::Development);
    if (CheatsPanel* p = CheatsPanel::Find()) p->Toggle();
}

void FlashCheat::Press() {
    if (!PlayerManager::IsRegistered() || !CheatManager::IsRegistered()) return;
    const float factor = Managers::cheat()->godModeSpeedMult;
    float& mult = Managers::player()->flashSpeedMultiplier;
    // Scaling the shared multiplier instead of assigning it keeps other changes to it: with a
    // factor of 4, 1.5 becomes 6 and then 1.5 again.
    mult *= isEnabled ? 1.0f / factor : factor;
    isEnabled = !isEnabled;
}

void GetExpButton::Press() {
    PlayerProgressionProcessor::ApplyExpGain(expAmount, {}, ExperienceSource::Cheat);
}

void SleepTimerToZeroCheat::Press() {
    if (PlayerManager::IsRegistered()) Managers::player()->SetCheerful(0);
    Refresh();
}

void SleepTimerToZeroCheat::Refresh() {
    PlayerSleeper* sleeper = PlayerComponentCache::Get<PlayerSleeper>();
    const float max = sleeper ? sleeper->MaxCheerful() : 100.0f;
    const float share = PlayerManager::IsRegistered() ? Managers::player()->CurCheerful() : 0;
    // The stored value is a share of the maximum, shown as a whole number with the fraction cut
    // off: 0.756 of 100 reads 75.
    CardWidgets::SetText(*this, "",
                         kTextStart + std::to_string(static_cast<int>(share * max)) + kTextEnd);
}

void ShowAdCheat::Press() {
    if (AdsLauncher* l = AdsLauncher::Instance()) l->LaunchAd(adPlacement, {});
}

void LogOpenButton::Press() {
    // The open button and "LogPanel" are siblings, so the panel is looked up from the shared
    // parent.
    eng::Transform* root = transform()->parent();
    if (!root) return;
    if (eng::Transform* log = root->Find("LogPanel")) log->gameObject()->SetActive(true);
    gameObject()->SetActive(false);
}

void LogCloseButton::Press() {
    // The close button sits directly inside the log panel, so its parent is the panel and its
    // grandparent holds the open button. That button is switched on before the panel goes off.
    eng::Transform* log = transform()->parent();
    eng::Transform* root = log ? log->parent() : nullptr;
    if (!root) return;
    if (eng::Transform* open = root->Find("LogOpenButton")) open->gameObject()->SetActive(true);
    log->gameObject()->SetActive(false);
}

// Missing keys read as 0, and the type is stored as its integer value, so renumbering ItemType
// would change the meaning of saved data.
void from_json(const eng::Json& j, GetResourceButton::ResourceAmount& r) {
    r.type = static_cast<ItemType>(j.value("type", 0));
    r.amount = j.value("amount", 0);
}
void to_json(eng::Json& j, const GetResourceButton::ResourceAmount& r) {
    j = eng::Json{{"type", static_cast<int32_t>(r.type)}, {"amount", r.amount}};
}
