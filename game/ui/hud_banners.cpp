/*
 * Drives the short-lived banners of the game screen. A trigger, such as a level gained or a quest
 * started, only emits the banner's ShowEvent; ImportantMessagesPanel listens to the banners it
 * gathered, hides those showing and calls Show on the one that asked. Show activates the panel
 * object and starts a timer that deactivates it again.
 */
#include "game/ui/hud_banners.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_manager.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/quest_spawner.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/ui/hud_common.hpp"
#include "game/ui/hud_quest_names.hpp"

void hud::LogNullRef(const char* className) {
    eng::Log::Error(std::string("Null ref: ") + className);
}

void ImportantMessageBanner::Show() {
    Enable();
    isShowing = true;
}

void ImportantMessageBanner::Hide() {
    Disable();
    isShowing = false;
}

void ImportantMessageBanner::Enable() {
    // Activated before the test because panelObj may be the banner's own object or a parent of it,
    // and the test would then fail while it is off. Under a hidden screen the activation is taken
    // back.
    hud::SetActive(panelObj, true);
    if (!gameObject()->activeInHierarchy()) {
        hud::SetActive(panelObj, false);
        return;
    }
    // Drops a countdown still running, which would otherwise cut the new showing short.
    timerCor.Stop();
    timerCor = StartRoutine(HideTimer());
}

void ImportantMessageBanner::Disable() {
    timerCor.Stop();
    hud::SetActive(panelObj, false);
}

// Waits in whole steps: with a duration of 3 and a slack below 0.5 it waits six times.
eng::Task<void> ImportantMessageBanner::HideTimer() {
    double waited = 0;
    while (waited + eng::kWaitSlack < panelDuration) {
        co_await eng::WaitForSeconds(kStep);
        waited += kStep;
    }
    // The handle is cleared first, since Disable stops whatever timerCor holds, and that would be
    // this very routine.
    timerCor = {};
    Disable();
}

void AggressionPanel::OnInitializeUI() {
    hud::SetActive(panelObj, false);
    if (!PlayerManager::IsRegistered()) return;
    PlayerManager* pm = PlayerManager::Instance();
    if (pm->playerGO) Bind(pm->playerGO.Get());
    spawned_ = pm->PlayerSpawned.Connect([this](eng::GameObject* p) { Bind(p); });
}

// Moves the subscription to the new player; when the component is missing, the banner has no
// trigger until the next spawn.
void AggressionPanel::Bind(eng::GameObject* player) {
    aggro_.Disconnect();
    playerAggro = player ? player->GetComponent<PlayerAgressor>() : nullptr;
    if (!playerAggro) {
        hud::LogNullRef("AggressionPanel");
        return;
    }
    aggro_ = playerAggro->EnemyStartAggroEvent.Connect([this] { RequestShow(); });
}

// Show calls this override, so a request made out of combat activates nothing.
void AggressionPanel::Enable() {
    if (!playerAggro || !playerAggro->IsInCombat()) return;
    ImportantMessageBanner::Enable();
}

// Waits for the save data when it is not ready yet, so a LeveledUp raised before then shows no
// banner.
void NewLevelPanel::OnInitializeUI() {
    if (!SaveManager::IsRegistered()) return Subscribe();
    SaveManager* save = SaveManager::Instance();
    if (save->IsReady()) return Subscribe();
    loaded_ = save->DataLoaded.Connect([this](bool) {
        loaded_.Disconnect();
        Subscribe();
    });
}

void NewLevelPanel::Subscribe() {
    hud::SetActive(panelObj, false);
    if (!PlayerManager::IsRegistered()) return;
    leveled_ = PlayerManager::Instance()->LeveledUp.Connect(
        [this](PlayerManager&, const LevelChangedArgs& a) {
            hud::SetText(levelText, std::to_string(a.CurLevel));
            RequestShow();
        });
}

void NewQuestPanel::OnInitializeUI() {
    hud::SetActive(panelObj, false);
    // The spawner is looked up once, here, so it must already exist for the banner to get its
    // trigger.
    QuestSpawner* spawner = hud::CurrentQuestSpawner();
    if (!spawner) return;
    started_ = spawner->QuestStartEvent.Connect([this](IQuest* q) {
        hud::SetText(questNameText, hud::QuestDisplayName(q));
        RequestShow();
    });
}

void ImportantMessagesPanel::OnInitializeUI() {
    importantMessageUIs = gameObject()->GetComponentsInChildren<IImportantMessageUI>(true);
    for (IImportantMessageUI* b : importantMessageUIs)
        connections_ += b->ShowEvent().Connect([this](IImportantMessageUI* s) { OnShow(s); });
}

// A banner that asks again while showing is hidden as well, then shown with a fresh timer.
void ImportantMessagesPanel::OnShow(IImportantMessageUI* banner) {
    for (IImportantMessageUI* b : importantMessageUIs)
        if (b->IsShowing()) b->Hide();
    banner->Show();
}

void ImportantMessagesPanel::WindowChangeState(bool enabled) {
    // Only closing matters; opening the screen again does not bring back a banner that was cut
    // short.
    if (enabled) return;
    for (IImportantMessageUI* b : importantMessageUIs)
        if (b->IsShowing()) b->Hide();
}
