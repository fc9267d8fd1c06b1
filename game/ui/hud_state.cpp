/*
 * Reports what the status elements display as JSON for the state dump. HudStatusState registers a
 * callback when the interface is initialised and removes it on destruction; each call builds a new
 * object from helpers that read the components. Banners, quest card, hole panels and make-child
 * panel are looked up below the component's own object, the rest across the scene. Absence takes
 * several forms, from false or an empty string to an absent key, an empty object or null, so a
 * reader of the dump must allow for each.
 */
#include "game/ui/hud_state.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/ui/hud/status_bars.hpp"
#include "game/ui/hud_banners.hpp"
#include "game/ui/hud_events.hpp"
#include "game/ui/hud_hole_panels.hpp"
#include "game/ui/hud_loading.hpp"
#include "game/ui/hud_quest.hpp"
#include "game/ui/hud_quest_progress.hpp"
#include "game/ui/hud_scene_counters.hpp"

namespace {
// Inactive parents count too, so a panel inside a closed window reads false, as does a null
// pointer.
bool Shown(const eng::GameObject* go) {
    return go && go->activeInHierarchy();
}
// Gives a single match, or null when there is none, which callers must check; root itself must not
// be null.
template <class T>
T* Below(eng::GameObject* root) {
    return root->GetComponentInChildren<T>(true);
}
// Looks for the image on the component's own object, not below it.
std::string SpriteOf(eng::Component* c) {
    const auto* image = c ? c->GetComponent<eng::ui::Image>() : nullptr;
    return image ? image->sprite : std::string();
}
std::string TextOf(eng::GameObject* go) {
    auto* t = go ? go->GetComponentInChildren<eng::ui::Text>(true) : nullptr;
    return t ? t->text : std::string();
}

// The pictures a progress line shows while the quest card is open.
eng::Json ShownImages(eng::GameObject* line) {
    eng::Json out = eng::Json::array();
    if (!line) return out;
    for (auto* image : line->GetComponentsInChildren<eng::ui::Image>(true)) {
        // Tests each object's own flag from the image up to the line, leaving out the line itself
        // and everything above it. A closed card therefore still lists its pictures, while an
        // inactive group inside the line drops those it holds.
        bool shown = true;
        for (eng::Transform* t = image->transform(); shown && t != line->transform();
             t = t->parent())
            shown = t->gameObject()->activeSelf();
        if (shown) out.push_back(image->sprite);
    }
    return out;
}

eng::Json Banners(eng::GameObject* root) {
    eng::Json out = eng::Json::object();
    // Keyed by object name, so of two banners with the same name the later overwrites the earlier.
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
    if (auto* panel = Below<QuestPanel>(root)) {
        // Takes the first text found below the panel rather than questNameText, so the panel's
        // child order can change the result.
        q["name"] = TextOf(panel->gameObject());
        q["chain"] = {{"shown", Shown(panel->qcGroup.Get())},
                      {"name", panel->qcNameText ? panel->qcNameText->text : ""},
                      {"image", panel->qcImage ? panel->qcImage->sprite : ""}};
        q["help"] = panel->CanOpenQuestHelp();
    }
    if (auto* c = Below<QuestProgressPanelController>(root)) {
        // With no active line the three keys are still written, as an empty text, an empty name
        // and an empty list.
        eng::GameObject* line = c->ActivePanel() ? c->ActivePanel()->gameObject() : nullptr;
        q["progress"] = TextOf(line);
        q["progressPanel"] = line ? line->GetName() : "";
        q["progressIcons"] = ShownImages(line);
    }
    if (auto* arrow = Below<QuestArrow>(root)) q["arrow"] = Shown(arrow->arrow.Get());
    if (auto* done = Below<QuestCompleteUI>(root)) {
        q["complete"] = Shown(done->questCompleteGroup.Get());
        q["completeExp"] = done->expGainText ? done->expGainText->text : "";
        q["completeFood"] = done->foodGainText ? done->foodGainText->text : "";
    }
    if (auto* help = Below<QuestHelpButton>(root)) {
        auto* g = help->GetComponent<eng::ui::CanvasGroup>();
        // Without a CanvasGroup there is no alpha to read, so the button is reported at full
        // alpha.
        q["helpAlpha"] = g ? g->alpha : 1.0f;
    }
    return q;
}

// Null marks a button that is not set. The shown value is the button's own flag, so it can be true
// inside a hidden panel.
eng::Json ButtonState(const eng::Ref<eng::ui::Button>& b) {
    if (!b) return nullptr;
    return eng::Json{{"shown", b->gameObject()->activeSelf()}, {"interactable", b->interactable}};
}

eng::Json HolePanels(eng::GameObject* root) {
    eng::Json out = eng::Json::object();
    if (auto* nest = Below<NestPanel>(root))
        out["nest"] = {{"shown", Shown(nest->gameObject())},
                       {"title", nest->nestTitleText ? nest->nestTitleText->text : ""},
                       {"build", ButtonState(nest->buildButton)},
                       {"buildPicture", SpriteOf(nest->buildButton.Get())},
                       {"repair", ButtonState(nest->repairButton)},
                       {"upgrade", ButtonState(nest->upgradeButton)}};
    if (auto* food = Below<StorageFoodPanel>(root))
        out["storage"] = {{"shown", Shown(food->gameObject())},
                          {"text", food->counterText ? food->counterText->text : ""}};
    return out;
}

eng::Json Vec(eng::Vec2 v) {
    return eng::Json::array({v.x, v.y});
}

eng::Json Advice() {
    auto* p = eng::FindObjectOfType<LoadingPanel>(true);
    if (!p) return nullptr;
    return eng::Json{
        {"shown", Shown(p->cardObj.Get())},
        {"card", p->ShownIndex()},
        {"text", p->adviceText ? p->adviceText->text : ""},
        {"closable", p->closeLoadingButton && p->closeLoadingButton->gameObject()->activeSelf()},
        {"next", p->CurLoadingAdvice()}};
}

eng::Json Map() {
    auto* p = eng::FindObjectOfType<MapPanel>(true);
    if (!p) return nullptr;
    eng::Json out{{"button", p->buttonGO && p->buttonGO->activeSelf()}};
    if (auto* heart = p->buttonGO ? Below<MapHeartIcon>(p->buttonGO.Get()) : nullptr)
        out["heart"] = heart->gameObject()->activeSelf();
    if (p->playerPointerRect) {
        out["pointer"] = Vec(p->playerPointerRect->anchoredPosition);
        out["heading"] = p->playerPointerRect->transform()->localEulerAngles().z;
    }
    if (p->mapImage) out["size"] = Vec(p->mapImage->sizeDelta);
    eng::Json entrances = eng::Json::array();
    // Lists active icons only and without their index: if the first and third of three are active,
    // the array holds two positions.
    for (const auto& icon : p->holeEntranceRects)
        if (icon && icon->gameObject()->activeSelf())
            entrances.push_back(Vec(icon->anchoredPosition));
    out["entrances"] = entrances;
    // Three outcomes: no key without a rect, null while the icon is inactive, otherwise its
    // position.
    if (p->waterLocationRect)
        out["water"] = p->waterLocationRect->gameObject()->activeSelf()
                           ? Vec(p->waterLocationRect->anchoredPosition)
                           : eng::Json();
    return out;
}

eng::Json MakeChild(eng::GameObject* root) {
    auto* p = Below<MakeChildPanel>(root);
    if (!p) return nullptr;
    return eng::Json{{"shown", Shown(p->gameObject())},
                     {"price", p->makeChildPriceText ? p->makeChildPriceText->text : ""},
                     {"level", Shown(p->levelNeedPanel.Get())},
                     {"levelText", p->levelNeedText ? p->levelNeedText->text : ""},
                     {"make", Shown(p->makeChildButtonGo.Get())},
                     {"extra", Shown(p->makeExtraChildButtonGo.Get())}};
}

// The scene's counters as their labels show them: the heap or storage they stand on, the text or
// the bar's fill, and the place on the canvas while shown.
eng::Json SceneCounters() {
    eng::Json out = eng::Json::array();
    for (SceneCounter* c : eng::FindObjectsOfType<SceneCounter>(true)) {
        const ProjectedLabel& label = c->Label();
        // A counter is named after the parent it stands on; one without a parent gives its own
        // name.
        eng::Transform* owner = c->transform()->parent();
        eng::Json j{{"on", owner ? owner->gameObject()->GetName() : c->gameObject()->GetName()},
                    {"shown", label.Shown()}};
        // The label's contents decide which keys appear, so a counter whose label was not made has
        // neither text nor fill.
        if (const eng::ui::Text* t = label.Text()) j["text"] = t->text;
        if (const eng::ui::Image* fill = label.Fill()) j["fill"] = fill->fillAmount;
        // Place leaves the old position in the rect when it hides a label, so the position is
        // given only while shown.
        if (label.Shown()) j["at"] = Vec(label.Position());
        out.push_back(j);
    }
    return out;
}

eng::Json EventCard() {
    eng::Json e = eng::Json::object();
    ImportantEventsPanel* p = eng::FindObjectOfType<ImportantEventsPanel>(true);
    // An empty object here, where Advice, Map and MakeChild give null.
    if (!p) return e;
    e["sleepPicture"] = p->sleepInfoObj && p->sleepInfoObj->activeSelf();
    e["deathPicture"] = p->dieInfoObj && p->dieInfoObj->activeSelf();
    e["text"] = p->infoText ? p->infoText->text : "";
    e["running"] = p->IsCardRunning();
    return e;
}
}  // namespace

void HudStatusState::OnInitializeUI() {
    // The lambda body runs when a dump is taken, not here, so it reports the state of that moment,
    // and elements created after this call are found too.
    StateDump::Register(
        kSection,
        [this] {
            eng::GameObject* root = gameObject();
            return eng::Json{{"banners", Banners(root)},     {"quest", QuestCard(root)},
                             {"eventCard", EventCard()},     {"holePanels", HolePanels(root)},
                             {"advice", Advice()},           {"map", Map()},
                             {"makeChild", MakeChild(root)}, {"counters", SceneCounters()}};
        },
        this);
}

void HudStatusState::OnDestroy() {
    // Must name the same section and owner as the registration: the callback holds a bare this and
    // must not outlive the component.
    StateDump::Unregister(kSection, this);
}
