#include "game/ui/hud_state.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/ui/hud_banners.hpp"
#include "game/ui/hud_events.hpp"
#include "game/ui/hud_quest.hpp"
#include "game/ui/hud_quest_progress.hpp"

namespace {
bool Shown(const eng::GameObject* go) {
    return go && go->activeInHierarchy();
}
template <class T>
T* Below(eng::GameObject* root) {
    return root->GetComponentInChildren<T>(true);
}
std::string TextOf(eng::GameObject* go) {
    auto* t = go ? go->GetComponentInChildren<eng::ui::Text>(true) : nullptr;
    return t ? t->text : std::string();
}

eng::Json Banners(eng::GameObject* root) {
    eng::Json out = eng::Json::object();
    for (auto* b : root->GetComponentsInChildren<ImportantMessageBanner>(true))
        out[b->gameObject()->GetName()] = Shown(b->panelObj.Get());
    return out;
}

eng::Json QuestCard(eng::GameObject* root) {
    eng::Json q = eng::Json::object();
    if (auto* open = Below<QuestPanelOpenButton>(root)) {
        q["opened"] = open->IsOpened();
        q["signal"] = Shown(open->signalImage.Get());
    }
    if (auto* panel = Below<QuestPanel>(root)) q["name"] = TextOf(panel->gameObject());
    if (auto* c = Below<QuestProgressPanelController>(root))
        q["progress"] = c->ActivePanel() ? TextOf(c->ActivePanel()->gameObject()) : "";
    if (auto* arrow = Below<QuestArrow>(root)) q["arrow"] = Shown(arrow->arrow.Get());
    if (auto* done = Below<QuestCompleteUI>(root)) {
        q["complete"] = Shown(done->questCompleteGroup.Get());
        q["completeExp"] = done->expGainText ? done->expGainText->text : "";
        q["completeFood"] = done->foodGainText ? done->foodGainText->text : "";
    }
    if (auto* help = Below<QuestHelpButton>(root)) {
        auto* g = help->GetComponent<eng::ui::CanvasGroup>();
        q["helpAlpha"] = g ? g->alpha : 1.0f;
    }
    return q;
}

eng::Json EventCard() {
    eng::Json e = eng::Json::object();
    ImportantEventsPanel* p = eng::FindObjectOfType<ImportantEventsPanel>(true);
    if (!p) return e;
    e["sleepPicture"] = p->sleepInfoObj && p->sleepInfoObj->activeSelf();
    e["deathPicture"] = p->dieInfoObj && p->dieInfoObj->activeSelf();
    e["text"] = p->infoText ? p->infoText->text : "";
    e["running"] = p->IsCardRunning();
    return e;
}
}  // namespace

void HudStatusState::OnInitializeUI() {
    StateDump::Register(
        kSection,
        [this] {
            eng::GameObject* root = gameObject();
            return eng::Json{
                {"banners", Banners(root)}, {"quest", QuestCard(root)}, {"eventCard", EventCard()}};
        },
        this);
}

void HudStatusState::OnDestroy() {
    StateDump::Unregister(kSection, this);
}
