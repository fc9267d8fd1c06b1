/*
 * Builds a shop window from a small JSON layout and checks how the shop panel filters, orders and
 * pages its skins. Each test fills shopPages and then calls OnInitializeUI, which cleans the list
 * in place and shows a page. Paging and selection then move the current index, and the tests read
 * the result back from the widgets and the state dump.
 */
#include "game/ui/shop_panel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/ui_layout.hpp"
#include "game/ui/card_widgets.hpp"
#include "game/ui/windows.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// The shop's widgets, as the layout names them; the bonus panel holds its two row templates.
const char* kShopLayout = R"({"name": "Panel", "type": "Group", "children": [
  {"name": "Picture", "type": "Image"}, {"name": "Name", "type": "Text"},
  {"name": "Info", "type": "Text"}, {"name": "BonusTitle", "type": "Text"},
  {"name": "Bonus", "type": "Group", "size": [600, 160], "children": [
    {"name": "Positive", "type": "Text", "position": [0, 60], "size": [600, 36]},
    {"name": "Negative", "type": "Text", "position": [0, 24], "size": [600, 36]}]},
  {"name": "PricePanel", "type": "Group", "children": [{"name": "Price", "type": "Text"}]},
  {"name": "LevelPanel", "type": "Group", "children": [{"name": "Value", "type": "Text"},
                                                        {"name": "Label", "type": "Text"}]},
  {"name": "GoldPanel", "type": "Group", "children": [{"name": "Value", "type": "Text"}]},
  {"name": "KingPanel", "type": "Group", "children": [{"name": "LevelValue", "type": "Text"},
                                                       {"name": "CatValue", "type": "Text"}]},
  {"name": "BuyPanel", "type": "Group", "group": {"alpha": 1},
   "children": [{"name": "BuyButton", "type": "Button"}]},
  {"name": "DressButton", "type": "Button"}, {"name": "Dressed", "type": "Text"},
  {"name": "CurFood", "type": "Group", "children": [{"name": "Value", "type": "Text"}]},
  {"name": "Pager", "type": "Group", "children": [{"name": "Prev", "type": "Button"},
    {"name": "Value", "type": "Text"}, {"name": "Next", "type": "Button"}]},
  {"name": "BackButton", "type": "Button"}]})";

// Some tests pass numbers outside the enum, such as 8 and 99, so building the sprite path has to
// cope with an unknown type.
ShopPanel::ShopPage Page(SkinType type) {
    return {type, "ui/sprites/skin_" + ShopPanel::SkinKey(type, "") + ".png"};
}

class ShopPanelTest : public EngineTest {
  protected:
    // The layout is built before the panel is added and the window initialized, so the named
    // widgets already exist by then. The panel's own OnInitializeUI is left to each test, because
    // shopPages must be filled first.
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* obj = GameObject::Create("ShopWindow");
        window = obj->AddComponent<ShopWindow>();
        ui::UiLayout::BuildNode(Json::parse(kShopLayout), obj, "test");
        shop = obj->AddComponent<ShopPanel>();
        window->OnInitializeUI();
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
    std::vector<SkinType> Order() const {
        std::vector<SkinType> out;
        for (const auto& p : shop->shopPages)
            out.push_back(p.type);
        return out;
    }
    // Counts the active direct children of the bonus panel. The Positive and Negative templates
    // are children too, so they count whenever they are visible.
    int ShownBonusRows() const {
        int n = 0;
        Transform* panel = CardWidgets::Child(*shop, ShopPanel::kBonusPanel)->transform();
        for (int i = 0; i < panel->childCount(); ++i)
            n += panel->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    ShopWindow* window = nullptr;
    ShopPanel* shop = nullptr;
};

// A key is the member name with a small first letter, then "Skin", then the suffix: Gold with
// "Name" gives goldSkinName.
TEST_F(ShopPanelTest, TheSkinsTextKeysFollowTheirMemberNames) {
    struct Case {
        SkinType type;
        const char* suffix;
        const char* key;
    };
    for (const Case& c : {Case{SkinType::Gold, "Name", "goldSkinName"},
                          Case{SkinType::King, "PositiveBonus", "kingSkinPositiveBonus"},
                          Case{SkinType::Sphynx, "Info", "sphynxSkinInfo"}})
        EXPECT_EQ(ShopPanel::SkinKey(c.type, c.suffix), c.key);
}

TEST_F(ShopPanelTest, UnknownAndRepeatedPagesAreLoggedAndLeftOutTheSimpleSkinLeadsInAuthoredOrder) {
    // Of five pages, type 8 is unknown and the second Knight is a repeat, which leaves three.
    // Simple moves from behind Gray to the front, while Knight and Gray keep their order.
    shop->shopPages = {Page(SkinType::Knight), Page(static_cast<SkinType>(8)), Page(SkinType::Gray),
                       Page(SkinType::Simple), Page(SkinType::Knight)};
    LogCapture log;
    shop->OnInitializeUI();
    EXPECT_TRUE(log.Contains(std::string(ShopPanel::kUnknownSkin) + "8", LogType::Error));
    EXPECT_TRUE(log.Contains(std::string(ShopPanel::kRepeatedSkin) + "Knight", LogType::Error));
    // Without configurations every level and price is 0: equal pairs keep their authored order.
    EXPECT_EQ(Order(), (std::vector<SkinType>{SkinType::Simple, SkinType::Knight, SkinType::Gray}));
    EXPECT_EQ(CardWidgets::ReadText(*shop, ShopPanel::kPagerText), "1/3");
}

TEST_F(ShopPanelTest, BonusLinesBecomeRowsAndPagingToASkinWithoutBonusesHidesThePanelAndItsRows) {
    // The house skin's positive text has three lines, its negative one is "-"; the simple skin
    // has "-" for both.
    shop->shopPages = {Page(SkinType::Simple), Page(SkinType::Home)};
    shop->OnInitializeUI();
    shop->NextPage();
    EXPECT_EQ(shop->CurShopPage()->type, SkinType::Home);
    EXPECT_TRUE(CardWidgets::IsActive(*shop, ShopPanel::kBonusPanel));
    EXPECT_EQ(ShownBonusRows(), 3) << "three positive rows, no negative row";
    EXPECT_EQ(CardWidgets::ReadText(*shop, "Panel/Bonus/Positive"), "Cats don't attack you");
    // The first line goes into the Positive template itself, so three visible rows need only two
    // clones, and bonusRows counts the clones.
    EXPECT_EQ(shop->StateDumpSection()["bonusRows"], 2);
    shop->NextPage();
    EXPECT_EQ(shop->CurShopPage()->type, SkinType::Simple) << "forward from the last page wraps";
    EXPECT_FALSE(CardWidgets::IsActive(*shop, ShopPanel::kBonusPanel));
    EXPECT_EQ(ShownBonusRows(), 0) << "no clone row is left behind";
    EXPECT_EQ(shop->StateDumpSection()["bonusRows"], 0);
    // Showing the house skin a second time must rebuild its rows from scratch; adding to earlier
    // ones would give more than three.
    shop->PrevPage();
    EXPECT_EQ(shop->CurShopPage()->type, SkinType::Home) << "back from the first page wraps";
    EXPECT_EQ(ShownBonusRows(), 3) << "reloading a page does not add rows";
}

TEST_F(ShopPanelTest, AnEmptyShopShowsNothingToPressAndPagingDoesNothing) {
    // The only page has an unknown type and is left out, so the list ends up empty. Every call
    // below then runs without a current page and must return quietly.
    shop->shopPages = {Page(static_cast<SkinType>(99))};
    shop->OnInitializeUI();
    window->Open();
    shop->NextPage();
    shop->PrevPage();
    shop->SelectSkin(SkinType::Gold);
    shop->BuySkinFood();
    shop->DressSkin();
    EXPECT_EQ(shop->CurShopPage(), nullptr);
    for (const char* path : {ShopPanel::kBuyPanel, ShopPanel::kDressButton, ShopPanel::kDressed,
                             ShopPanel::kPager, ShopPanel::kBonusPanel, ShopPanel::kPricePanel})
        EXPECT_FALSE(CardWidgets::IsActive(*shop, path)) << path;
    // Having no pages does not close the window; the player can still open an empty shop.
    EXPECT_TRUE(window->IsOpened());
}

TEST_F(ShopPanelTest, SelectingASkinWithoutAPageKeepsThePageShown) {
    shop->shopPages = {Page(SkinType::Simple), Page(SkinType::Gray), Page(SkinType::White)};
    shop->OnInitializeUI();
    shop->SelectSkin(SkinType::White);
    // The index counts from 0 while the pager text counts from 1, so White as the third page is
    // index 2 and reads "3/3".
    EXPECT_EQ(shop->CurPageIndex(), 2);
    // Wizard has no page here, so the search finds nothing and both the index and the pager text
    // stay on White.
    shop->SelectSkin(SkinType::Wizard);
    EXPECT_EQ(shop->CurPageIndex(), 2);
    EXPECT_EQ(CardWidgets::ReadText(*shop, ShopPanel::kPagerText), "3/3");
}

}  // namespace
