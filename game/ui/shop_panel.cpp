/*
 * Runs the skin shop as a single current index into a sorted page list, with the whole visible
 * page redrawn from the managers whenever something changes. Initialization sorts the pages before
 * it picks an index, since the index has meaning only in the final order. Paging, a change of worn
 * skin, a purchase, a language change and the window opening all end in LoadPage, which asks
 * LoadConditions what still blocks the skin and decides the buttons from that. Buying and dressing
 * go through SkinBuyer and SkinDresser, whose signals bring the result back to the page.
 */
#include "game/ui/shop_panel.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/locale.hpp"
#include "game/foundation/locale_string.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/skin_graphic_source.hpp"
#include "game/progression/skin_buyer.hpp"
#include "game/progression/skin_config.hpp"
#include "game/progression/skin_dresser.hpp"
#include "game/progression/skin_manager.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/ui/card_widgets.hpp"
#include "game/ui/reactive_ui_dispatcher.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "game/ui/windows.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"

namespace {

// The member name of a known skin, else empty.
std::string SkinMemberName(SkinType t) {
    std::string name = SkinTypeName(t);
    // A name that does not start with a letter counts as unknown. The cast is needed because
    // std::isalpha is undefined for negative char values.
    return !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) ? name
                                                                              : std::string();
}

// Null until the manager is registered. The helpers below turn a missing manager or config into
// neutral values: level 0, price 0, no required level, not owned.
SkinManager* Skins() {
    return SkinManager::IsRegistered() ? Managers::skin() : nullptr;
}
int Level() {
    return PlayerManager::IsRegistered() ? Managers::player()->levelingData.curLevel : 0;
}
const SkinConfig* ConfigOf(SkinType t) {
    SkinManager* s = Skins();
    return s ? s->GetSkinConfig(t) : nullptr;
}
// What marks such a skin is a SkinAutoUnlocker component on its config's object, not a list of
// types.
bool IsAutoUnlocked(SkinType t) {
    const SkinConfig* c = ConfigOf(t);
    return c && c->gameObject()->GetComponent<SkinAutoUnlocker>() != nullptr;
}
int RequiredLevel(SkinType t) {
    const SkinConfig* c = ConfigOf(t);
    return c ? c->RequiredLevel() : 0;
}
int Price(SkinType t) {
    SkinBuyer* b = SkinBuyer::Instance();
    return b ? b->GetSkinFoodPrice(t) : 0;
}
bool Owned(SkinType t) {
    SkinManager* s = Skins();
    return s && s->IsSkinOwned(t);
}
bool InMenuScene() {
    eng::Scene* s = eng::SceneManager::GetActiveScene();
    return s && s->name() == UIBootstrap::kMenuScene;
}
std::string ActiveSceneName() {
    eng::Scene* s = eng::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}
std::string Fraction(int a, int b) {
    return std::to_string(a) + "/" + std::to_string(b);
}
// Splits at newlines and drops empty lines. For "a", two newlines and "b", the ends found are 1, 2
// and 4: the first gives "a", the second is empty and skipped, the third gives "b". The min turns
// "not found" into the text's end, and stepping one past that ends the loop. Empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}
}  // namespace

// A member named King with the suffix Name gives "kingSkinName". An unknown type would give just
// "SkinName", but SortPages keeps such pages out of the shop.
std::string ShopPanel::SkinKey(SkinType type, const std::string& suffix) {
    std::string name = SkinMemberName(type);
    if (!name.empty())
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name + "Skin" + suffix;
}

// Rebuilds the list in three parts, so an index or page pointer taken earlier no longer fits
// afterwards. Automatically unlocked skins are set aside before sorting and keep their authored
// order, whatever their level or price. The simple skin is never set aside, even if its config has
// an unlocker.
void ShopPanel::SortPages() {
    std::vector<ShopPage> kept, autoPages;
    std::set<SkinType> seen;
    for (const ShopPage& p : shopPages) {
        const int value = static_cast<int>(p.type);
        if (SkinMemberName(p.type).empty()) {
            eng::Log::Error(kUnknownSkin + std::to_string(value));
            continue;
        }
        // The first authored page of a skin wins; later ones are logged and skipped.
        if (!seen.insert(p.type).second) {
            eng::Log::Error(kRepeatedSkin + SkinMemberName(p.type));
            continue;
        }
        (p.type != SkinType::Simple && IsAutoUnlocked(p.type) ? autoPages : kept).push_back(p);
    }
    // Pages of level 5 price 100, level 3 price 900 and level 3 price 200 come out as 3/200,
    // 3/900, 5/100. The sort is stable, so equal level and price keep the authored order.
    std::stable_sort(kept.begin(), kept.end(), [](const ShopPage& a, const ShopPage& b) {
        const int la = RequiredLevel(a.type), lb = RequiredLevel(b.type);
        return la != lb ? la < lb : Price(a.type) < Price(b.type);
    });
    // Moves the simple skin to the front whatever its level or price, without disturbing the order
    // of the rest.
    std::stable_partition(kept.begin(), kept.end(),
                          [](const ShopPage& p) { return p.type == SkinType::Simple; });
    kept.insert(kept.end(), autoPages.begin(), autoPages.end());
    shopPages = std::move(kept);
}

// Null for an empty shop and for the starting index of -1. The pointer refers into shopPages, so
// it must not be kept across a change of that list.
const ShopPanel::ShopPage* ShopPanel::CurShopPage() const {
    if (curPageInd < 0 || curPageInd >= static_cast<int>(shopPages.size())) return nullptr;
    return &shopPages[static_cast<size_t>(curPageInd)];
}

void ShopPanel::OnInitializeUI() {
    SortPages();
    CardWidgets::OnClick(*this, kPrevButton, &ShopPanel::PrevPage);
    CardWidgets::OnClick(*this, kNextButton, &ShopPanel::NextPage);
    CardWidgets::OnClick(*this, kBuyButton, &ShopPanel::BuySkinFood);
    CardWidgets::OnClick(*this, kDressButton, &ShopPanel::DressSkin);
    CardWidgets::OnClick(*this, kBackButton, &ShopPanel::Back);
    // The callback holds a bare this, unlike the Ref-based handlers below, so OnDestroy must
    // unregister it under the same section and owner.
    StateDump::Register(
        kDumpSection, [this] { return StateDumpSection(); }, this);
    SelectWornSkin();
    LoadPage();
    ShowCurFood();
    eng::Ref<ShopPanel> self(this);
    // Shared by the load and dress signals. The page is selected before it is loaded, as
    // SelectWornSkin changes only the index and draws nothing.
    auto refresh = [self] {
        if (ShopPanel* p = self.Get()) {
            p->SelectWornSkin();
            p->ShowCurFood();
            p->LoadPage();
        }
    };
    // With a ready save, the selection above has already read loaded data. Otherwise the page is
    // chosen again once the data arrives, and the handler disconnects itself so that this happens
    // once.
    SaveManager* save = SaveManager::IsRegistered() ? Managers::save() : nullptr;
    if (save && !save->IsReady())
        loaded_ = save->DataLoaded.Connect([self, refresh](bool) {
            if (ShopPanel* p = self.Get()) p->loaded_.Disconnect();
            refresh();
        });
    // Only an automatic unlock during play leads to a queued card; an acquisition from another
    // source just refreshes the food and the page.
    acquired_ = SkinBuyer::SkinAcquired().Connect([self](const SkinBuyer::SkinAcquiredArgs& a) {
        if (ShopPanel* p = self.Get())
            p->OnSkinAcquired(a.skinType, a.source == SkinAcquisitionSource::AutoUnlockInGame);
    });
    if (SkinDresser* d = SkinDresser::Instance())
        dressed_ = d->SkinDressEvent.Connect([refresh](SkinType) { refresh(); });
    // Reloads the texts without selecting the worn skin, so the player stays on the page being
    // viewed.
    language_ = Tolmek::LocaleString::SubscribeForChangeLanguage([self] {
        if (ShopPanel* p = self.Get()) p->LoadPage();
    });
}

void ShopPanel::OnDestroy() {
    loaded_.Disconnect();
    dressed_.Disconnect();
    acquired_.Disconnect();
    language_.Disconnect();
    StateDump::Unregister(kDumpSection, this);
}

// Opening returns to the worn skin's page when it has one, so an earlier browsing position is not
// kept. Code that wants another page must select it after opening.
void ShopPanel::WindowChangeState(bool enabled) {
    if (!enabled) return;
    SelectWornSkin();
    ShowCurFood();
    LoadPage();
}

// Moves the index only; the caller must load the page. If the worn skin has no page or there is no
// dresser, a page already chosen stays.
void ShopPanel::SelectWornSkin() {
    SkinDresser* d = SkinDresser::Instance();
    if (d)
        for (size_t i = 0; i < shopPages.size(); ++i)
            if (shopPages[i].type == d->CurSkin()) {
                curPageInd = static_cast<int>(i);
                return;
            }
    // No page of the worn skin and none chosen yet: the first page, when there is one.
    if (curPageInd < 0 && !shopPages.empty()) curPageInd = 0;
}

void ShopPanel::ShowCurFood() {
    if (HolesManager::IsRegistered())
        CardWidgets::SetText(*this, kCurFood, std::to_string(Managers::holes()->CurFood()));
}

void ShopPanel::NextPage() {
    if (shopPages.empty()) return;
    // On the last of four pages, (3 + 1) % 4 wraps to 0.
    curPageInd = (curPageInd + 1) % static_cast<int>(shopPages.size());
    LoadPage();
}

void ShopPanel::PrevPage() {
    if (shopPages.empty()) return;
    const int n = static_cast<int>(shopPages.size());
    // The added n keeps the left side from going negative, since % in C++ would then give a
    // negative index. On the first of four pages, (0 - 1 + 4) % 4 gives 3.
    curPageInd = (curPageInd - 1 + n) % n;
    LoadPage();
}

// A skin without a page leaves the current page as it is.
void ShopPanel::SelectSkin(SkinType type) {
    for (size_t i = 0; i < shopPages.size(); ++i)
        if (shopPages[i].type == type) {
            curPageInd = static_cast<int>(i);
            LoadPage();
            return;
        }
}

void ShopPanel::LoadPage() {
    const ShopPage* page = CurShopPage();
    if (!page) {
        // An empty shop: nothing to show and nothing to press.
        for (const char* path : {kBonusPanel, kPricePanel, kLevelPanel, kGoldPanel, kKingPanel,
                                 kBuyPanel, kDressButton, kDressed, kPager})
            CardWidgets::SetActive(*this, path, false);
        return;
    }
    const SkinType type = page->type;
    CardWidgets::SetSprite(*this, kPicture, page->sprite);
    CardWidgets::SetText(*this, kName, Tolmek::Locale::GetTranslationByKey(SkinKey(type, "Name")));
    CardWidgets::SetText(*this, kInfo, Tolmek::Locale::GetTranslationByKey(SkinKey(type, "Info")));
    LoadBonuses(type);
    const bool owned = Owned(type);
    // This call both draws the condition panels and reports whether one is showing, which the buy
    // panel below depends on.
    const bool anyCondition = LoadConditions(type, owned);
    SkinBuyer* buyer = SkinBuyer::Instance();
    const bool enough = buyer && buyer->HasEnoughFoodToBuy(type);
    // A price of 0 means the skin is not for sale here. A skin that is for sale but too dear keeps
    // its buy panel in view, at half opacity and with the button disabled, so visibility and
    // affordability are decided separately.
    const bool buyShown = Price(type) > 0 && !anyCondition && !owned;
    CardWidgets::SetActive(*this, kBuyPanel, buyShown);
    CardWidgets::SetInteractable(*this, kBuyButton, buyShown && enough);
    if (auto* group = CardWidgets::ComponentAt<eng::ui::CanvasGroup>(*this, kBuyPanel))
        group->alpha = buyShown && !enough ? 0.5f : 1.0f;
    SkinDresser* dresser = SkinDresser::Instance();
    // The dress button and the dressed mark never show together: the first needs an owned skin
    // that is not worn, the second a worn one.
    const bool worn = dresser && dresser->CurSkin() == type;
    CardWidgets::SetActive(*this, kDressButton, owned && !worn);
    CardWidgets::SetInteractable(*this, kDressButton, owned && !worn);
    CardWidgets::SetActive(*this, kDressed, worn);
    const int count = static_cast<int>(shopPages.size());
    CardWidgets::SetActive(*this, kPager, count > 1);
    // The index counts from 0 and the pager from 1, so index 2 of 8 pages reads "3/8".
    CardWidgets::SetText(*this, kPagerText, Fraction(curPageInd + 1, count));
}

void ShopPanel::ClearBonusClones() {
    for (auto& ref : bonusClones)
        if (eng::GameObject* go = ref.Get()) {
            // Hidden before being destroyed, because LayoutBonusRows skips inactive rows; a clone
            // still among the panel's children then takes up no space.
            go->SetActive(false);
            eng::Object::Destroy(go);
        }
    bonusClones.clear();
}

// Shows the positive and negative bonus texts, one row per line. The two authored texts serve as
// templates: each shows its first line, and further lines get clones that are thrown away on the
// next load.
void ShopPanel::LoadBonuses(SkinType type) {
    eng::GameObject* panel = CardWidgets::Child(*this, kBonusPanel);
    if (!panel) return;
    // The search runs once, before any clone exists, so a clone can never be taken for a template.
    // The first two texts found are the positive and the negative row, in that order, so the
    // authored order matters.
    if (!bonusTextsFound_) {
        bonusTextsFound_ = true;
        for (eng::ui::Text* t : panel->GetComponentsInChildren<eng::ui::Text>(true))
            if (t->gameObject() != panel) bonusTexts.emplace_back(t);
    }
    if (bonusTexts.size() < 2 || !bonusTexts[0] || !bonusTexts[1]) return;
    ClearBonusClones();
    eng::ui::Text* templates[2] = {bonusTexts[0].Get(), bonusTexts[1].Get()};
    const std::string raw[2] = {
        Tolmek::Locale::GetTranslationByKey(SkinKey(type, "PositiveBonus")),
        Tolmek::Locale::GetTranslationByKey(SkinKey(type, "NegativeBonus"))};
    // A missing bonus is either an empty translation or the "-" mark; its template is hidden, and
    // with both missing the panel and title go too.
    const bool present[2] = {!raw[0].empty() && raw[0] != kNoBonus,
                             !raw[1].empty() && raw[1] != kNoBonus};
    panel->SetActive(present[0] || present[1]);
    CardWidgets::SetActive(*this, kBonusTitle, present[0] || present[1]);
    for (int i = 0; i < 2; ++i) {
        eng::ui::Text* tpl = templates[i];
        tpl->gameObject()->SetActive(present[i]);
        if (!present[i]) {
            tpl->text = raw[i];
            continue;
        }
        const std::vector<std::string> lines = Lines(raw[i]);
        // Text made only of newlines yields no lines, so the raw text is used instead of reading a
        // first line that is not there.
        tpl->text = lines.empty() ? raw[i] : lines[0];
        eng::Transform* parent = tpl->transform()->parent();
        // Read inside the loop, after the positive clones are in place. With the templates side by
        // side at 0 and 1, a three-line positive bonus puts clones at 1 and 2 and pushes the
        // negative template to 3, so its own clones start at 4.
        int sibling = tpl->transform()->GetSiblingIndex();
        for (size_t k = 1; k < lines.size(); ++k) {
            eng::GameObject* clone =
                eng::GameObject::Create(tpl->gameObject()->GetName() + "Clone", parent);
            auto* rt = clone->AddComponent<eng::ui::RectTransform>();
            // The size is copied as well as the anchors because LayoutBonusRows uses it as the row
            // height. The vertical position copied here is replaced by that same pass.
            if (auto* src = tpl->GetComponent<eng::ui::RectTransform>()) {
                rt->anchorMin = src->anchorMin;
                rt->anchorMax = src->anchorMax;
                rt->pivot = src->pivot;
                rt->anchoredPosition = src->anchoredPosition;
                rt->sizeDelta = src->sizeDelta;
            }
            auto* text = clone->AddComponent<eng::ui::Text>();
            text->color = tpl->color;
            text->fontSize = tpl->fontSize;
            text->alignment = tpl->alignment;
            text->wrap = tpl->wrap;
            text->text = lines[k];
            clone->transform()->SetSiblingIndex(++sibling);
            bonusClones.emplace_back(clone);
        }
    }
    // Must come last: it depends on which rows are active and on the final sibling order.
    LayoutBonusRows();
}

// Stacks the shown rows of the bonus panel one row height apart, from where the first row was
// authored.
void ShopPanel::LayoutBonusRows() {
    eng::GameObject* panel = CardWidgets::Child(*this, kBonusPanel);
    if (!panel) return;
    eng::Transform* t = panel->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        eng::GameObject* row = t->GetChild(i)->gameObject();
        auto* rt = row->GetComponent<eng::ui::RectTransform>();
        if (!rt || !row->GetComponent<eng::ui::Text>()) continue;
        // Taken once, from the first text row even if hidden, because the loop below overwrites
        // row positions and a later reading might no longer be the authored one.
        if (!bonusTopKnown_) {
            bonusTop_ = rt->anchoredPosition.y;
            bonusTopKnown_ = true;
        }
        break;
    }
    float y = bonusTop_;
    for (int i = 0; i < t->childCount(); ++i) {
        eng::GameObject* row = t->GetChild(i)->gameObject();
        auto* rt = row->GetComponent<eng::ui::RectTransform>();
        // Hidden rows take no space. With a top of -10 and three shown rows 30 high, they land at
        // -10, -40 and -70.
        if (!row->activeSelf() || !rt || !row->GetComponent<eng::ui::Text>()) continue;
        rt->anchoredPosition.y = y;
        y -= rt->sizeDelta.y;
    }
}

// Returns true while a level, gold or king panel is showing, which hides the buy panel. The price
// is drawn here too but does not count as a condition, since paying it is what the buy button is
// for.
bool ShopPanel::LoadConditions(SkinType type, bool owned) {
    SkinBuyer* buyer = SkinBuyer::Instance();
    const int price = Price(type);
    const bool priceShown = !owned && price > 0;
    CardWidgets::SetActive(*this, kPricePanel, priceShown);
    CardWidgets::SetText(*this, kPrice, std::to_string(price));
    CardWidgets::SetTextColor(*this, kPrice,
                              buyer && buyer->HasEnoughFoodToBuy(type) ? kSatisfied : kMissing);
    const int level = Level();
    const int required = RequiredLevel(type);
    // The plain level panel is left out for skins that unlock by themselves and for Home. For the
    // others it shows only while the level falls short: at level 3 of 5 it reads "3/5", and at
    // level 5 it disappears and no longer blocks buying.
    const bool levelOnly = required > 0 && !IsAutoUnlocked(type) && type != SkinType::Home;
    const bool levelShown = levelOnly && !owned && level < required;
    CardWidgets::SetActive(*this, kLevelPanel, levelShown);
    if (levelShown) {
        const eng::Color c = level >= required ? kSatisfied : kMissing;
        CardWidgets::SetText(*this, kLevelText, Fraction(level, required));
        CardWidgets::SetTextColor(*this, kLevelText, c);
        CardWidgets::SetTextColor(*this, kLevelInfo, c);
    }
    // Depends on ownership and not on the cheese count, so a completed count turns the text to the
    // satisfied colour but the panel stays, and the buy panel stays hidden, until the skin is
    // owned.
    const bool goldShown = type == SkinType::Gold && !owned;
    CardWidgets::SetActive(*this, kGoldPanel, goldShown);
    if (goldShown && ItemsManager::IsRegistered()) {
        const ItemsManager* items = Managers::items();
        CardWidgets::SetText(*this, kGoldText,
                             Fraction(items->CurGoldCheese(), items->MaxGoldCheese()));
        CardWidgets::SetTextColor(*this, kGoldText,
                                  items->IsGoldCheeseCompleted() ? kSatisfied : kMissing);
    }
    // As with gold, the panel remains until the skin is owned; the level and the kills are
    // coloured separately so the player sees which one is still short.
    const bool kingShown = type == SkinType::King && !owned;
    CardWidgets::SetActive(*this, kKingPanel, kingShown);
    if (kingShown) {
        CardWidgets::SetText(*this, kKingLevelText, Fraction(level, required));
        CardWidgets::SetTextColor(*this, kKingLevelText, level >= required ? kSatisfied : kMissing);
        SkinManager* s = Skins();
        const int kills = s ? s->KingCatKills() : 0;
        const int needed = s ? s->RequiredKingCatKills() : 0;
        CardWidgets::SetText(*this, kKingCatText, Fraction(kills, needed));
        CardWidgets::SetTextColor(*this, kKingCatText, kills >= needed ? kSatisfied : kMissing);
    }
    return levelShown || goldShown || kingShown;
}

void ShopPanel::CloseToGame() {
    if (InMenuScene()) return;
    if (GameWindow* g = GameWindow::Instance()) g->OpenGameWindow();
}

void ShopPanel::BuySkinFood() {
    const ShopPage* page = CurShopPage();
    SkinBuyer* buyer = SkinBuyer::Instance();
    SkinDresser* dresser = SkinDresser::Instance();
    // The dresser is required up front, so no food is spent when the skin could not be put on
    // afterwards.
    if (!page || !buyer || !dresser) return;
    const SkinType type = page->type;
    // The order matters: dressing is tried only after a successful purchase, and the shop closes
    // only if both succeed. Nothing is redrawn here; the acquired and dressed signal handlers do
    // that.
    if (buyer->TryBuySkinByFood(type) && dresser->TryDressSkin(type)) CloseToGame();
}

void ShopPanel::DressSkin() {
    const ShopPage* page = CurShopPage();
    SkinDresser* dresser = SkinDresser::Instance();
    if (page && dresser && dresser->TryDressSkin(page->type)) CloseToGame();
}

void ShopPanel::Back() {
    if (ShopWindow* w = ShopWindow::Instance()) w->OpenMenuWindow();
}

// Refreshes the open page for any acquisition, then goes on to queue a card only for an in-game
// unlock and only when both the dispatcher and the shop window exist.
void ShopPanel::OnSkinAcquired(SkinType type, bool inGame) {
    ShowCurFood();
    LoadPage();
    if (!inGame) return;
    ReactiveUiDispatcher* d = ReactiveUiDispatcher::Instance();
    ShopWindow* shop = ShopWindow::Instance();
    if (!d || !shop) return;
    eng::Ref<ShopPanel> self(this);
    // Remembered now and compared when the request's condition is evaluated, which may be after a
    // scene change. The condition also checks that the skin is still owned.
    const std::string scene = ActiveSceneName();
    d->Enqueue(ReactiveUiRequest(
        ReactiveUiKind::SkinUnlock, shop,
        [self, type] {
            if (ShopWindow* w = ShopWindow::Instance()) w->OpenFromGame();
            // Selecting follows opening, because WindowChangeState moves the index to the worn
            // skin when the window opens.
            if (ShopPanel* p = self.Get()) p->SelectSkin(type);
        },
        [scene, type] { return ActiveSceneName() == scene && Owned(type); }));
}

// Reports what the widgets currently show rather than recomputing it, so a hidden panel appears as
// null instead of with its leftover text.
eng::Json ShopPanel::StateDumpSection() const {
    const ShopPage* page = CurShopPage();
    auto color = [this](const char* path) {
        const eng::ui::Text* t = CardWidgets::TextAt(*this, path);
        // Colour channels go from 0..1 to 0..255 and are rounded, so float error cannot turn 94
        // into 93; kMissing comes out as 255, 94, 94.
        return t ? eng::Json::array({std::lround(t->color.r * 255), std::lround(t->color.g * 255),
                                     std::lround(t->color.b * 255)})
                 : eng::Json();
    };
    auto shownText = [this, &color](const char* panel, const char* path) {
        return CardWidgets::IsActive(*this, panel)
                   ? eng::Json{{"text", CardWidgets::ReadText(*this, path)}, {"color", color(path)}}
                   : eng::Json();
    };
    const auto* group = CardWidgets::ComponentAt<eng::ui::CanvasGroup>(*this, kBuyPanel);
    eng::Json pages = eng::Json::array();
    for (const ShopPage& p : shopPages)
        pages.push_back(SkinMemberName(p.type));
    ShopWindow* w = ShopWindow::Instance();
    // The bonusRows entry counts clones only, not the two template rows: a single bonus of three
    // lines gives 2.
    return eng::Json{
        {"open", w && w->IsOpened()},
        {"pages", pages},
        {"page", page ? eng::Json(SkinMemberName(page->type)) : eng::Json()},
        {"pager", CardWidgets::ReadText(*this, kPagerText)},
        {"name", CardWidgets::ReadText(*this, kName)},
        {"level", shownText(kLevelPanel, kLevelText)},
        {"gold", shownText(kGoldPanel, kGoldText)},
        {"kingLevel", shownText(kKingPanel, kKingLevelText)},
        {"kingCats", shownText(kKingPanel, kKingCatText)},
        {"price", shownText(kPricePanel, kPrice)},
        {"buy", CardWidgets::IsActive(*this, kBuyPanel)
                    ? eng::Json{{"interactable", CardWidgets::IsInteractable(*this, kBuyButton)},
                                {"alpha", group ? group->alpha : 1.0f}}
                    : eng::Json()},
        {"dress", CardWidgets::IsActive(*this, kDressButton)},
        {"dressed", CardWidgets::IsActive(*this, kDressed)},
        {"bonusRows", static_cast<int>(bonusClones.size())}};
}

// Absent fields fall back to type 0 and an empty sprite. The number is cast without a range check,
// and SortPages later drops values that have no skin name.
void from_json(const eng::Json& j, ShopPanel::ShopPage& r) {
    r.type = static_cast<SkinType>(j.value("type", 0));
    r.sprite = j.value("sprite", std::string());
}
// The type is written as a number because from_json reads it back as one.
void to_json(eng::Json& j, const ShopPanel::ShopPage& r) {
    j = eng::Json{{"type", static_cast<int32_t>(r.type)}, {"sprite", r.sprite}};
}

// Goes through the menu window, so without one the press does nothing.
void ShopButton::OnClick() {
    if (MenuWindow* m = MenuWindow::Instance()) m->OpenShop();
}
