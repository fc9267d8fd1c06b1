/*
 * Connects the quest card and the widgets around it to the quest spawner's events. A start fills
 * the card and unlocks the open button; a cancel or completion locks it again.
 * QuestPanelOpenButton holds the open state, and the others follow it through
 * PanelChangeStateEvent or IsOpened() without keeping copies. A completion also swaps the active
 * group for a reward banner timed in physics steps. If no spawner exists when OnInitializeUI runs,
 * its events are not connected, and nothing here tries again.
 */
#include "game/ui/hud_quest.hpp"

#include <string>

#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/locale.hpp"
#include "game/foundation/locale_string.hpp"
#include "game/progression/quest_behaviour.hpp"
#include "game/progression/quest_chain.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/quest_spawner.hpp"
#include "game/ui/hud_common.hpp"
#include "game/ui/hud_quest_names.hpp"
#include "game/ui/iuc_panel.hpp"

namespace {
float Share(const IQuest* q) {
    if (!q || q->NeedProgress() <= 0) return 0;
    return q->CurProgress() / q->NeedProgress();
}

eng::ui::Button* ButtonOf(eng::Component& c) {
    return c.GetComponent<eng::ui::Button>();
}
}  // namespace

void QuestPanel::OnInitializeUI() {
    questProgressBar.SetValueInstant(0);
    qcProgressBar.SetValueInstant(0);
    if (QuestSpawner* s = hud::CurrentQuestSpawner()) {
        connections_ += s->QuestStartEvent.Connect([this](IQuest* q) { OnStart(q); });
        connections_ += s->QuestEvent.Connect([this](IQuest*) {
            if (isQuestStarted) UpdateProgress();
        });
        connections_ += s->QuestCancelEvent.Connect([this](IQuest*) { OnStop(false); });
        connections_ += s->QuestCompleteEvent.Connect([this](IQuest*) { OnStop(true); });
    }
    // A change of the card's state restarts the walking time, so time gathered before a close
    // cannot shorten the next opening.
    if (openButton)
        connections_ +=
            openButton->PanelChangeStateEvent.Connect([this](bool) { moveCloseCooldown = 0; });
    connections_ += Tolmek::LocaleString::SubscribeForChangeLanguage([this] { WriteNames(); });
    UpdateProgress();
    RefreshHelp();
}

bool QuestPanel::IsHaveQC() const {
    return curQC && curQC->ShowChainInfo();
}

// curQuest stays set after a cancel or completion, so isQuestStarted is what turns help off then.
// The page check keeps the pager from opening on an empty list.
bool QuestPanel::CanOpenQuestHelp() const {
    return isQuestStarted && curQuest && curQuest->HasHelpButton() &&
           !curQuest->HelpIUCList().empty();
}

// For a chain, curQC is the chain and curQuest its current step; for a single quest curQC is null.
// Both must be set before the three refreshes, which read them.
void QuestPanel::OnStart(IQuest* quest) {
    isQuestStarted = true;
    curQC = hud::AsChain(quest);
    curQuest = hud::ResolveQuest(quest);
    WriteNames();
    UpdateProgress();
    RefreshHelp();
}

// Also runs on a language change, so it works from the stored quest. Without a shown chain the old
// chain texts stay in place, and ShowChain hides their group.
void QuestPanel::WriteNames() {
    if (curQuest) hud::SetText(questNameText, hud::QuestDisplayName(curQuest.Get()));
    if (!IsHaveQC()) return;
    hud::SetText(qcNameText, Tolmek::Locale::GetTranslationByKey(curQC->qcName));
    if (eng::ui::Image* image = qcImage.Get()) {
        if (image->sprite != curQC->qcSprite) image->sprite = curQC->qcSprite;
        hud::SetActive(image->gameObject(), !curQC->qcSprite.empty());
    }
}

void QuestPanel::ShowChain() {
    hud::SetActive(qcGroup, isQuestStarted && IsHaveQC());
}

void QuestPanel::UpdateProgress() {
    ShowChain();
    if (curQuest)
        questProgressBar.SetValueSlowlyBackground(Share(curQuest.Get()), nullptr, kBarMove);
    else
        questProgressBar.SetValueInstant(0);
    if (curQC) qcProgressBar.SetValueSlowlyBackground(Share(curQC.Get()), nullptr, kBarMove);
}

// The flag has to drop before ShowChain and RefreshHelp, since both read it. A completion empties
// the bars, while a cancel leaves them at their last value.
void QuestPanel::OnStop(bool completed) {
    moveCloseCooldown = 0;
    isQuestStarted = false;
    ShowChain();
    RefreshHelp();
    if (!completed) return;
    questProgressBar.SetValueInstant(0);
    qcProgressBar.SetValueInstant(0);
}

void QuestPanel::RefreshHelp() {
    if (auto* help = GetComponentInChildren<QuestHelpButton>(true))
        help->SetInteractable(CanOpenQuestHelp());
}

void QuestPanel::Update() {
    if (!openButton || !openButton->IsOpened()) return;
    if (Tolmek::Input::VertAxis() == 0.0f) {
        moveCloseCooldown = 0;
        return;
    }
    moveCloseCooldown += eng::Time::deltaTime();
    // The small allowance absorbs rounding in the summed frame times: with an interval of 3, a sum
    // of 2.99995 already counts as reached.
    if (moveCloseCooldown + 1e-4f < moveCloseInterval) return;
    moveCloseCooldown = 0;
    openButton->ChangePanelState();
}

void QuestPanelOpenButton::OnInitializeUI() {
    myButton = GetComponentInChildren<eng::ui::Button>(true);
    if (myButton) connections_ += myButton->onClick.Connect([this] { ChangePanelState(); });
    if (QuestSpawner* s = hud::CurrentQuestSpawner()) {
        connections_ += s->QuestStartEvent.Connect([this](IQuest*) {
            SetInteractable(true);
            hud::SetActive(signalImage, true);
        });
        connections_ += s->QuestCancelEvent.Connect([this](IQuest*) {
            // ChangePanelState toggles, so without this check a cancel with the card closed would
            // open it.
            if (isOpened) ChangePanelState();
            SetInteractable(false);
        });
        connections_ += s->QuestCompleteEvent.Connect([this](IQuest*) { MarkClosed(); });
    }
    SetInteractable(false);
    hud::SetActive(signalImage, false);
    Apply();
}

void QuestPanelOpenButton::SetInteractable(bool on) {
    if (!myButton || myButton->interactable == on) return;
    myButton->interactable = on;
    if (fakeButton) fakeButton->interactable = on;
}

void QuestPanelOpenButton::Apply() {
    hud::SetActive(questPanel, isOpened);
    if (myButton) hud::SetActive(myButton->gameObject(), !isOpened);
}

void QuestPanelOpenButton::ChangePanelState() {
    isOpened = !isOpened;
    if (isOpened) hud::SetActive(signalImage, false);
    Apply();
    PanelChangeStateEvent.Emit(isOpened);
}

// Sets fixed states instead of toggling, because one completion can call it twice: from this
// button's own connection and from QuestCompleteUI. The event goes out on each call and before
// isOpened changes, so listeners must use its argument, not IsOpened().
void QuestPanelOpenButton::MarkClosed() {
    PanelChangeStateEvent.Emit(false);
    isOpened = false;
    if (myButton) hud::SetActive(myButton->gameObject(), true);
    SetInteractable(false);
    hud::SetActive(signalImage, false);
}

void QuestPanelCloseButton::OnInitializeUI() {
    if (auto* b = ButtonOf(*this)) connections_ += b->onClick.Connect([this] { ClosePanel(); });
    if (!openButton) return hud::LogNullRef("QuestPanelCloseButton");
    connections_ += openButton->PanelChangeStateEvent.Connect(
        [this](bool open) { hud::SetActive(gameObject(), open); });
    hud::SetActive(gameObject(), openButton->IsOpened());
}

// This toggles, so it relies on the button being visible only while the card is open.
void QuestPanelCloseButton::ClosePanel() {
    if (openButton) openButton->ChangePanelState();
}

void QuestArrow::OnInitializeUI() {
    hud::SetActive(arrow, false);
    if (!QuestManager::IsRegistered() || !openButton) return;
    QuestManager* qm = QuestManager::Instance();
    if (qm->SaveData().isQuestArrowShowed) return;
    connections_ += openButton->PanelChangeStateEvent.Connect([this](bool open) {
        if (!open) return;
        hud::SetActive(arrow, false);
        // Drops the start and completion connections too, so no later quest brings the arrow back.
        connections_ = {};
    });
    if (QuestSpawner* s = hud::CurrentQuestSpawner()) {
        // Until the card has been opened, each start in this session shows the arrow again; the
        // saved flag takes effect at the next initialization.
        connections_ += s->QuestStartEvent.Connect([this](IQuest*) {
            hud::SetActive(arrow, true);
            if (QuestManager::IsRegistered())
                QuestManager::Instance()->SaveData().isQuestArrowShowed = true;
        });
        connections_ +=
            s->QuestCompleteEvent.Connect([this](IQuest*) { hud::SetActive(arrow, false); });
    }
}

void QuestCompleteUI::OnInitializeUI() {
    hud::SetActive(questCompleteGroup, false);
    if (QuestSpawner* s = hud::CurrentQuestSpawner())
        connections_ += s->QuestCompleteEvent.Connect([this, s](IQuest* q) {
            ShowCompletion(s->LastCompletedQuestExp(), q ? q->FoodForQuest() : 0);
        });
}

void QuestCompleteUI::ShowCompletion(int exp, int food) {
    hud::SetActive(questActiveGroup, false);
    hud::SetActive(questCompleteGroup, true);
    hud::SetText(expGainText, "+" + std::to_string(exp));
    hud::SetText(foodGainText, "+" + std::to_string(food));
    curCooldown = 0;
    pending_ = true;
    // While this object is inactive the time does not start; pending_ remembers the banner until
    // WindowChangeState(true) starts it.
    timerRunning_ = gameObject()->activeInHierarchy();
    if (openButton) openButton->MarkClosed();
}

void QuestCompleteUI::WindowChangeState(bool enabled) {
    if (enabled && pending_ && curCooldown < completeGroupDuration) timerRunning_ = true;
}

void QuestCompleteUI::FixedUpdate() {
    if (!timerRunning_) return;
    curCooldown += eng::Time::fixedDeltaTime();
    // With a duration of 2 and a step of 0.02 the banner ends on the 100th step; the allowance
    // keeps rounding from adding one more.
    if (curCooldown + 1e-4f >= completeGroupDuration) EndBanner();
}

void QuestCompleteUI::EndBanner() {
    timerRunning_ = false;
    pending_ = false;
    hud::SetActive(questActiveGroup, true);
    hud::SetActive(questCompleteGroup, false);
}

void QuestHelpButton::OnInitializeUI() {
    if (auto* b = ButtonOf(*this)) click_ = b->onClick.Connect([this] { OpenQuestHelp(); });
    SetInteractable(questPanel && questPanel->CanOpenQuestHelp());
}

void QuestHelpButton::SetInteractable(bool on) {
    hud::SetInteractable(ButtonOf(*this), on);
    auto* group = GetComponent<eng::ui::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<eng::ui::CanvasGroup>();
    group->alpha = on ? 1.0f : kInertAlpha;
}

void QuestHelpButton::OpenQuestHelp() {
    if (!questPanel || !questPanel->CanOpenQuestHelp()) return;
    // The pager gets the address of the quest's own page list; the check above has ruled out a
    // null quest and an empty list.
    IUCPanel* pager = iucPanel ? iucPanel.Get() : IUCPanel::OfHintWindow();
    if (pager) pager->OpenPanel(&questPanel->CurQuest()->HelpIUCList());
}

void QuestCancelButton::OnInitializeUI() {
    if (auto* b = ButtonOf(*this)) click_ = b->onClick.Connect([this] { CancelQuest(); });
}

// Only raises the flag; the card and its buttons react once the spawner emits QuestCancelEvent.
void QuestCancelButton::CancelQuest() {
    Tolmek::Input::IsQuestCancelPressed = true;
}
