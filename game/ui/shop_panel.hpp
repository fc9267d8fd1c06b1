#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/ui/menu_buttons.hpp"
#include "game/ui/window.hpp"

// The skin shop inside the shop window: one page per skin (picture, name, description, bonus
// lines, price, what is still missing to unlock it, and the buy and dress buttons). Pages are
// ordered once: the simple skin first, then by required level, price and authored order, the
// automatically unlocked skins last; paging wraps both ways. A purchase in the game (outside the
// menu scene) closes the shop to the game window; in the menu it stays open. An in-game automatic
// unlock queues one skin-unlock card that opens the shop on that skin; it is dropped when the scene
// changes first. Pages for unknown or repeated skins are logged and left out. Snapshot section
// "shop".
class ShopPanel : public eng::Component, public IInitializableUI, public IWindowChild {
  public:
    struct ShopPage {
        SkinType type = SkinType::Simple;
        std::string sprite;
    };

    static constexpr const char* kPicture = "Panel/Picture";
    static constexpr const char* kName = "Panel/Name";
    static constexpr const char* kInfo = "Panel/Info";
    static constexpr const char* kBonusPanel = "Panel/Bonus";
    static constexpr const char* kBonusTitle = "Panel/BonusTitle";
    static constexpr const char* kPricePanel = "Panel/PricePanel";
    static constexpr const char* kPrice = "Panel/PricePanel/Price";
    static constexpr const char* kCurFood = "Panel/CurFood/Value";
    static constexpr const char* kBuyPanel = "Panel/BuyPanel";
    static constexpr const char* kBuyButton = "Panel/BuyPanel/BuyButton";
    static constexpr const char* kDressButton = "Panel/DressButton";
    static constexpr const char* kDressed = "Panel/Dressed";
    static constexpr const char* kLevelPanel = "Panel/LevelPanel";
    static constexpr const char* kLevelText = "Panel/LevelPanel/Value";
    static constexpr const char* kLevelInfo = "Panel/LevelPanel/Label";
    static constexpr const char* kGoldPanel = "Panel/GoldPanel";
    static constexpr const char* kGoldText = "Panel/GoldPanel/Value";
    static constexpr const char* kKingPanel = "Panel/KingPanel";
    static constexpr const char* kKingLevelText = "Panel/KingPanel/LevelValue";
    static constexpr const char* kKingCatText = "Panel/KingPanel/CatValue";
    static constexpr const char* kPager = "Panel/Pager";
    static constexpr const char* kPagerText = "Panel/Pager/Value";
    static constexpr const char* kPrevButton = "Panel/Pager/Prev";
    static constexpr const char* kNextButton = "Panel/Pager/Next";
    static constexpr const char* kBackButton = "Panel/BackButton";
    static constexpr const char* kKeyFormat = "{0}{1}Skin{2}";
    static constexpr const char* kNoBonus = "-";
    static constexpr const char* kUnknownSkin = "ShopPanel: a page for an unknown skin: ";
    static constexpr const char* kRepeatedSkin = "ShopPanel: a second page for the skin ";
    static constexpr const char* kDumpSection = "shop";
    static constexpr eng::Color kSatisfied{118 / 255.0f, 1.0f, 94 / 255.0f, 1.0f};
    static constexpr eng::Color kMissing{1.0f, 94 / 255.0f, 94 / 255.0f, 1.0f};

    // Authored.
    std::vector<ShopPage> shopPages;

    void OnInitializeUI() override;
    void OnDestroy() override;
    void WindowChangeState(bool enabled) override;

    void NextPage();
    void PrevPage();
    void SelectSkin(SkinType type);
    void BuySkinFood();
    void DressSkin();
    void Back();

    // The key of a skin's text: its member name with a lower-case first letter, "Skin", suffix.
    static std::string SkinKey(SkinType type, const std::string& suffix);
    // Orders the pages; `autoUnlocked` tells the skins that unlock by themselves.
    void SortPages();
    int CurPageIndex() const { return curPageInd; }
    const ShopPage* CurShopPage() const;
    void LoadPage();
    eng::Json StateDumpSection() const;

  private:
    void SelectWornSkin();
    void ShowCurFood();
    void LoadBonuses(SkinType type);
    bool LoadConditions(SkinType type, bool owned);
    void ClearBonusClones();
    void LayoutBonusRows();
    void OnSkinAcquired(SkinType type, bool inGame);
    void CloseToGame();

    int curPageInd = -1;
    float bonusTop_ = 0;
    bool bonusTopKnown_ = false;
    std::vector<eng::Ref<eng::ui::Text>> bonusTexts;
    bool bonusTextsFound_ = false;
    std::vector<eng::Ref<eng::GameObject>> bonusClones;
    eng::Connection loaded_, dressed_, acquired_, language_;
};

void from_json(const eng::Json& j, ShopPanel::ShopPage& r);
void to_json(eng::Json& j, const ShopPanel::ShopPage& r);

// The menu's button to the skin shop.
class ShopButton : public MenuButtonBase {
  public:
    void OnClick() override;
};
