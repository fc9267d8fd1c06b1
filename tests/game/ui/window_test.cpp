/*
 * Checks the rules between windows: one is open at a time, opening another closes it, and the open
 * window decides whether game time runs. Each test builds its windows through Make, which
 * initializes them by hand and records their state changes. Children and event handlers write into
 * one shared list, so their relative order can be compared. The time scale and that list are
 * global and are restored after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/ui/windows.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// Shared by the children and the handlers that Make connects. Tests clear it midway to look only
// at the events of the next step.
std::vector<std::string> g_events;

struct Child : Component, IWindowChild {
    std::string name;
    void WindowChangeState(bool enabled) override {
        g_events.push_back(name + (enabled ? ":on" : ":off"));
    }
};

class WindowTest : public EngineTest {
  protected:
    // A test may end with the clock stopped, as the crash window test does, which would freeze
    // time for the following one.
    void TearDown() override {
        Time::SetTimeScale(1);
        g_events.clear();
        EngineTest::TearDown();
    }
    // The child exists before OnInitializeUI, so it is already in the hierarchy when the window
    // sets itself up. The handler is connected afterwards and takes the name by copy, because it
    // runs long after this call has returned. The connections are kept in the fixture for the
    // length of the test.
    template <class W>
    W* Make(const std::string& name, bool pause = false) {
        GameObject* go = GameObject::Create(name);
        auto* w = go->AddComponent<W>();
        w->PauseTimeWhileOpen = pause;
        GameObject::Create(name + "Child", go->transform())->AddComponent<Child>()->name = name;
        w->OnInitializeUI();
        conns.push_back(
            w->ActiveStateChanged.Connect([name](Window*, Window::ActiveStateChangedArgs a) {
                g_events.push_back(name + (a.enabled ? ":opened" : ":closed"));
            }));
        return w;
    }
    std::vector<Connection> conns;
};

TEST_F(WindowTest, OpeningOneWindowClosesTheOtherInOrderAndSetsTheClock) {
    auto* menu = Make<MenuWindow>("Menu", true);
    auto* game = Make<GameWindow>("Game", false);
    menu->Open();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(Window::OpenedWindow(), menu);
    g_events.clear();
    game->Open();
    EXPECT_FALSE(menu->IsOpened());
    EXPECT_FALSE(menu->gameObject()->activeSelf());
    EXPECT_TRUE(game->IsOpened());
    EXPECT_EQ(Window::OpenedWindow(), game);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // The old window closes completely before the new one starts to open, and within each window
    // the children hear of the change before the event is raised.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"Menu:off", "Menu:closed", "Game:on", "Game:opened"}));
    // Closing a window that is not the open one leaves the clock alone.
    Time::SetTimeScale(0);
    menu->CloseWindow();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    game->CloseWindow();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Window::OpenedWindow(), nullptr);
}

TEST_F(WindowTest, APauseButtonStopsTheClockAndAnUnpausingWindowRestartsIt) {
    auto* game = Make<GameWindow>("Game");
    auto* pause = GameObject::Create("Pause")->AddComponent<PauseButton>();
    pause->Pause();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    game->Open();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // Starting from 0.5 tells a plain stop apart from a switch between 0 and 1.
    Time::SetTimeScale(0.5f);
    pause->Pause();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "anything but exactly 0 becomes 0";
}

TEST_F(WindowTest, TheCrashWindowBlocksEveryOtherWindowAndCannotClose) {
    auto* game = Make<GameWindow>("Game");
    auto* menu = Make<MenuWindow>("Menu");
    auto* crash = Make<ExceptionWindow>("Crash", true);
    game->Open();
    crash->OpenWindow();
    EXPECT_FALSE(game->IsOpened());
    g_events.clear();
    // Four attempts follow with the crash window open: opening the game, opening the menu, closing
    // the crash window and pausing. None may add an event.
    GameWindow::Instance()->Open();
    menu->OpenAsMainMenu();
    crash->CloseWindow();
    auto* pause = GameObject::Create("Pause")->AddComponent<PauseButton>();
    pause->Pause();
    EXPECT_TRUE(g_events.empty()) << "nothing opens, nothing is raised";
    EXPECT_FALSE(game->IsOpened());
    EXPECT_FALSE(menu->IsOpened());
    EXPECT_TRUE(crash->IsOpened());
    // The clock is read after a frame, so it must still be stopped once the components have been
    // updated.
    Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "the crash window holds the clock stopped";
}

TEST_F(WindowTest, ASecondWindowOfATypeKeepsTheFirstAsInstance) {
    LogCapture log;
    auto* first = Make<MenuWindow>("Menu");
    // The second menu is initialized like the first, but only logs the error once and leaves
    // Instance alone.
    Make<MenuWindow>("Menu2");
    EXPECT_EQ(MenuWindow::Instance(), first);
    EXPECT_EQ(log.Count("Multiple init of MenuWindow"), 1)
        << "the type's own name, not its encoding";
}

TEST_F(WindowTest, BackButtonsReturnWhereTheWindowWasOpenedFrom) {
    auto* menu = Make<MenuWindow>("Menu");
    auto* settings = Make<SettingsWindow>("Settings");
    auto* iuc = Make<IucWindow>("Iuc");
    auto* shop = Make<ShopWindow>("Shop");
    auto* game = Make<GameWindow>("Game");
    // The menu is opened from the game and passes that origin on, so settings and the Iuc window
    // record GameMenu. Going back from settings must keep the menu's own origin, or the next
    // window would record the wrong source.
    game->OpenMenu();
    menu->OpenSettings();
    EXPECT_EQ(settings->openSource, SettingsWindow::OpenSource::GameMenu);
    settings->OpenMenuWindow();
    EXPECT_TRUE(menu->IsOpenedFromGame());
    iuc->OpenFromMenu();
    EXPECT_EQ(iuc->openSource, IucWindow::OpenSource::GameMenu);
    iuc->CloseWindowUIC();
    EXPECT_TRUE(menu->IsOpened());
    // The shop is opened while the menu is showing, yet its back button leads to the game, because
    // the recorded origin decides and not the window that was open before.
    shop->OpenFromGame();
    shop->OpenMenuWindow();
    EXPECT_TRUE(game->IsOpened());
}

}  // namespace
