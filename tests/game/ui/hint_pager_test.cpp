/*
 * Tests the hint pager, which shows a list of cards one at a time in the hint window, and the
 * check of scheduled hint entries. The fixture builds a game window and a hint window under one
 * root, initialises them and opens the game window, so each hint opens over the game. Tests pass a
 * card list to OpenPanel, page with NextIU and PrevIU, and read texts, sprites and visible buttons
 * back through CardWidgets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/ui_layout.hpp"
#include "game/ui/auxiliary_iuc_panel.hpp"
#include "game/ui/card_widgets.hpp"
#include "game/ui/iuc_panel.hpp"
#include "game/ui/windows.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// The hint window with the pager's widgets, as the layout names them.
const char* kPagerLayout = R"({"name": "Panel", "type": "Group", "children": [
  {"name": "Single", "type": "Group", "children": [{"name": "Image", "type": "Image"}]},
  {"name": "Double", "type": "Group", "children": [{"name": "Image1", "type": "Image"},
                                                    {"name": "Image2", "type": "Image"}]},
  {"name": "Text", "type": "Text"},
  {"name": "Buttons", "type": "Group", "children": [
    {"name": "Back", "type": "Button"}, {"name": "Next", "type": "Button"},
    {"name": "Close", "type": "Button"}, {"name": "CloseLoading", "type": "Button"}]}]})";

// Makes a card with the same text in both languages, so the expected text does not depend on the
// current one. The second picture is empty by default; a non-empty one moves the card to the
// paired image group.
InfoUnitChain Card(const std::string& text, const std::string& second = {}) {
    InfoUnitChain c;
    c.sprite1 = "ui/sprites/hint_forest.png";
    c.sprite2 = second;
    c.info = Tolmek::LocaleString::Authored({text, text});
    return c;
}

class HintPagerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = GameObject::Create("UIRoot");
        game = GameObject::Create("GameWindow", root->transform())->AddComponent<GameWindow>();
        GameObject* hintObj = GameObject::Create("IucWindow", root->transform());
        window = hintObj->AddComponent<IucWindow>();
        // The widgets are built below the hint window's object before the pager is initialised,
        // because the pager addresses them by name under that object.
        ui::UiLayout::BuildNode(Json::parse(kPagerLayout), hintObj, "test");
        pager = hintObj->AddComponent<IUCPanel>();
        game->OnInitializeUI();
        window->OnInitializeUI();
        pager->OnInitializeUI();
        // Opened last, once everything is initialised: the hint window notes where it was opened
        // from, and closing a hint returns there.
        game->Open();
    }
    void TearDown() override {
        // The clock is put back to normal speed, so a pause left by an open window cannot carry
        // over into another test.
        Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
    // back, next, close as shown now.
    std::vector<bool> Buttons() const {
        return {CardWidgets::IsActive(*pager, IUCPanel::kBack),
                CardWidgets::IsActive(*pager, IUCPanel::kNext),
                CardWidgets::IsActive(*pager, IUCPanel::kClose)};
    }
    GameWindow* game = nullptr;
    IucWindow* window = nullptr;
    IUCPanel* pager = nullptr;
};

TEST_F(HintPagerTest, AThreeCardHintPagesWithoutWrappingAndShowsEachCardsButtons) {
    const std::vector<InfoUnitChain> cards{Card("one"), Card("two"), Card("three")};
    pager->OpenPanel(&cards);
    ASSERT_TRUE(window->IsOpened());
    EXPECT_EQ(window->openSource, IucWindow::OpenSource::Game) << "opened from the game window";
    // One action and the state expected after it. A null action checks the state right after
    // opening.
    struct Step {
        void (IUCPanel::*action)();
        std::string text;
        std::vector<bool> buttons;  // back, next, close
    };
    // Next is pressed once more on the last card and Back once more on the first; both repeat the
    // row before, which shows that paging stops at the ends. Close appears on the last card only,
    // so the reader passes through the whole hint first.
    const std::vector<Step> steps{{nullptr, "one", {false, true, false}},
                                  {&IUCPanel::NextIU, "two", {true, true, false}},
                                  {&IUCPanel::NextIU, "three", {true, false, true}},
                                  {&IUCPanel::NextIU, "three", {true, false, true}},
                                  {&IUCPanel::PrevIU, "two", {true, true, false}},
                                  {&IUCPanel::PrevIU, "one", {false, true, false}},
                                  {&IUCPanel::PrevIU, "one", {false, true, false}}};
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].action) (pager->*steps[i].action)();
        EXPECT_EQ(CardWidgets::ReadText(*pager, IUCPanel::kText), steps[i].text) << "step " << i;
        EXPECT_EQ(Buttons(), steps[i].buttons) << "step " << i;
    }
    pager->Close();
    EXPECT_TRUE(game->IsOpened()) << "closing a hint opened from the game returns to it";
}

TEST_F(HintPagerTest, AOneCardHintShowsOnlyCloseAndASecondPictureUsesThePairedGroup) {
    // The only card is both first and last, so neither paging button has anywhere to go and just
    // Close is shown.
    const std::vector<InfoUnitChain> one{Card("solo", "ui/sprites/hint_child.png")};
    pager->OpenPanel(&one);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(CardWidgets::IsActive(*pager, IUCPanel::kSingle));
    EXPECT_TRUE(CardWidgets::IsActive(*pager, IUCPanel::kDouble));
    EXPECT_EQ(CardWidgets::ReadSprite(*pager, IUCPanel::kDoubleImage2),
              "ui/sprites/hint_child.png");
    EXPECT_FALSE(CardWidgets::IsActive(*pager, IUCPanel::kCloseLoading));
    pager->NextIU();
    EXPECT_EQ(CardWidgets::ReadText(*pager, IUCPanel::kText), "solo") << "a one-card hint stays";
}

TEST_F(HintPagerTest, AnEmptyOrMissingCardListIsLoggedAndTheCardBeforeShowsAgain) {
    const std::vector<InfoUnitChain> cards{Card("kept")};
    pager->OpenPanel(&cards);
    // The window is closed first, so that finding it open later proves the failed OpenPanel call
    // opened it again.
    window->CloseWindowUIC();
    LogCapture log;
    const std::vector<InfoUnitChain> none;
    pager->OpenPanel(&none);
    // The cast gives the null a definite pointer type, which selects the overload taking a card
    // list.
    pager->InitPanel(static_cast<const std::vector<InfoUnitChain>*>(nullptr));
    // One message for the empty list and one for the null pointer; neither replaces the cards held
    // from before.
    EXPECT_EQ(log.Count(IUCPanel::kNullRef), 2);
    EXPECT_TRUE(window->IsOpened()) << "the open still shows the card that was current";
    EXPECT_EQ(CardWidgets::ReadText(*pager, IUCPanel::kText), "kept");
}

TEST_F(HintPagerTest, HintEntriesWithoutCardsOrOfUnknownTypesAreLoggedAtInitialisation) {
    GameObject* scheduler = GameObject::Create("Scheduler");
    auto* aux = scheduler->AddComponent<AuxiliaryIUCPanel>();
    AuxiliaryIUCPanel::AuxiliaryEvent empty;
    // A known type without cards, so the missing cards are the one thing wrong; its number, 5,
    // ends the message.
    empty.type = AuxiliaryIUCPanel::AuxiliaryEventType::ChildLeave;
    AuxiliaryIUCPanel::AuxiliaryEvent unknown;
    unknown.type = static_cast<AuxiliaryIUCPanel::AuxiliaryEventType>(42);
    // This entry has a card, so its unknown type alone must cause the error.
    unknown.IUCList = {Card("never")};
    aux->auxiliaryEvents = {empty, unknown};
    LogCapture log;
    aux->OnInitializeUI();
    EXPECT_TRUE(log.Contains(std::string(AuxiliaryIUCPanel::kEmptyHint) + "5", LogType::Error));
    EXPECT_TRUE(log.Contains(std::string(AuxiliaryIUCPanel::kUnknownHint) + "42", LogType::Error));
}

}  // namespace
