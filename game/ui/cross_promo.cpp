/*
 * Draws one cross-promotion entry by weight and shows the panel authored for its game, opens
 * authored addresses in the browser, and turns panel records into JSON and back. Start registers a
 * state dump, then either hides the object or passes the manager's entries to Choose, which leaves
 * its result in shown_. The dump callback reads shown_ when it runs, so it reports the latest
 * draw.
 */
#include "game/ui/cross_promo.hpp"

#include "engine/platform/ads.hpp"
#include "engine/platform/browser.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/foundation/utils/collection_ext.hpp"

using GameId = AdManager::CrossPromoItem::GameId;

void CrossPromoController::Start() {
    // Registered before the platform check, so an object that hides itself still reports; gameId
    // stays null while no panel is shown. The callback holds a bare this, so OnDestroy must
    // unregister it.
    StateDump::Register(
        kDumpSection,
        [this] {
            eng::Json panel = nullptr;
            if (shown_ >= 0) panel = static_cast<int>(crossPromoPanels[shown_].gameId);
            return eng::Json{{"shown", gameObject()->activeInHierarchy()},
                             {"gameId", panel},
                             {"opened", eng::platform::Browser::Opened()}};
        },
        this);
    if (platform != eng::platform::Device::PlatformName()) {
        gameObject()->SetActive(false);
        return;
    }
    static const std::vector<AdManager::CrossPromoItem> none;
    // An empty list still goes through Choose, so panels left active are hidden even when no
    // manager is registered.
    Choose(AdManager::IsRegistered() ? Managers::ad()->crossPromoInfo : none);
}

void CrossPromoController::OnDestroy() {
    StateDump::Unregister(kDumpSection, this);
}

int CrossPromoController::Choose(const std::vector<AdManager::CrossPromoItem>& entries) {
    for (auto& p : crossPromoPanels)
        if (eng::GameObject* go = p.panel.Get()) go->SetActive(false);
    shown_ = -1;
    std::vector<const AdManager::CrossPromoItem*> drawable;
    // With weights 0, 3 and 1 the draw is between the last two only. The pointers refer into
    // entries, which must stay unchanged until the draw is done.
    for (const auto& e : entries)
        if (e.weight > 0.0f) drawable.push_back(&e);
    if (drawable.empty()) return shown_;
    const AdManager::CrossPromoItem* drawn = IEnumerableExt::Random(
        &drawable, [](const AdManager::CrossPromoItem* e) { return e->weight; },
        [](const AdManager::CrossPromoItem*) { return true; }, random_);
    for (size_t i = 0; i < crossPromoPanels.size(); ++i) {
        // The first panel of the drawn game ends the search even if its object is missing; shown_
        // then stays -1.
        if (crossPromoPanels[i].gameId != drawn->gameId) continue;
        if (eng::GameObject* go = crossPromoPanels[i].panel.Get()) {
            go->SetActive(true);
            shown_ = static_cast<int>(i);
        }
        break;
    }
    return shown_;
}

void OpenURLButton::Start() {
    if (auto* b = GetComponent<eng::ui::Button>()) {
        eng::Ref<OpenURLButton> self(this);
        connections += b->onClick.Connect([self] {
            if (OpenURLButton* o = self.Get()) o->OpenUrlButton(o->url);
        });
    }
}

void OpenURLButton::OpenUrlButton(const std::string& address) {
    eng::platform::Browser::Open(address);
}

bool eng::FieldTraits<CrossPromoController::CrossPromoPanel>::Read(
    const Json& j, CrossPromoController::CrossPromoPanel& out, std::string& err) {
    RecordReader r(j, err);
    // The enum is read through an int that starts at the current value. If the panel fails to
    // read, && skips gameId and the cast below writes the old value back.
    int game = static_cast<int>(out.gameId);
    const bool ok =
        r.Read("panel", out.panel) && r.Read("gameId", game, FieldLimits{0, 3}) && r.Done();
    out.gameId = static_cast<GameId>(game);
    return ok;
}

eng::Json eng::FieldTraits<CrossPromoController::CrossPromoPanel>::Write(
    const CrossPromoController::CrossPromoPanel& v) {
    return {{"panel", FieldTraits<eng::Ref<eng::GameObject>>::Write(v.panel)},
            {"gameId", static_cast<int>(v.gameId)}};
}
