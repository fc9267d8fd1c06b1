/*
 * Moves the player between the screens. A window that can be reached from several places keeps an
 * openSource, written just before Open(), and its way back reads that value to pick the screen to
 * show. Going back therefore opens the previous window and lets that close the current one.
 * Targets are looked up through Instance() on each call, and a window without an instance makes
 * the request do nothing. Opening through a plain Open() keeps the openSource of the time before.
 */
#include "game/ui/windows.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/ui/hud_loading.hpp"

namespace {
void OpenGame() {
    if (GameWindow* g = GameWindow::Instance()) g->Open();
}
MenuWindow::OpenSource MenuSourceOf(bool fromGame) {
    return fromGame ? MenuWindow::OpenSource::Game : MenuWindow::OpenSource::MainMenu;
}
// The source is stored before Open(), so whatever the opening triggers already reads the new
// value.
void OpenMenuWith(MenuWindow::OpenSource src) {
    if (MenuWindow* m = MenuWindow::Instance()) {
        m->openSource = src;
        m->Open();
    }
}
// Without a menu instance this is false, which callers treat as coming from the main menu.
bool MenuFromGame() {
    MenuWindow* m = MenuWindow::Instance();
    return m && m->IsOpenedFromGame();
}
}  // namespace

void GameWindow::OpenMenu() {
    OpenMenuWith(MenuWindow::OpenSource::Game);
}
void GameWindow::OpenMap() {
    if (MapWindow* m = MapWindow::Instance()) m->OpenFromGame();
}

void MenuWindow::OpenFromGame() {
    openSource = OpenSource::Game;
    Open();
}
void MenuWindow::OpenAsMainMenu() {
    openSource = OpenSource::MainMenu;
    Open();
}
void MenuWindow::OpenSettings() {
    if (SettingsWindow* s = SettingsWindow::Instance()) {
        // Hands the menu's own origin on, so that returning from the settings reopens the menu
        // with the same source it had.
        s->openSource = IsOpenedFromGame() ? SettingsWindow::OpenSource::GameMenu
                                           : SettingsWindow::OpenSource::MainMenu;
        s->Open();
    }
}
void MenuWindow::OpenShop() {
    if (ShopWindow* s = ShopWindow::Instance()) {
        s->openSource = IsOpenedFromGame() ? ShopWindow::OpenSource::GameMenu
                                           : ShopWindow::OpenSource::MainMenu;
        s->Open();
    }
}
void MenuWindow::OpenGameWindow() {
    OpenGame();
}

void SettingsWindow::OpenFromGameMenu() {
    openSource = OpenSource::GameMenu;
    Open();
}
void SettingsWindow::OpenFromMainMenu() {
    openSource = OpenSource::MainMenu;
    Open();
}
void SettingsWindow::OpenMenuWindow() {
    OpenMenuWith(MenuSourceOf(openSource == OpenSource::GameMenu));
}

void ShopWindow::OpenFromGameMenu() {
    openSource = OpenSource::GameMenu;
    Open();
}
void ShopWindow::OpenFromMainMenu() {
    openSource = OpenSource::MainMenu;
    Open();
}
void ShopWindow::OpenFromGame() {
    openSource = OpenSource::Game;
    Open();
}
void ShopWindow::OpenMenuWindow() {
    // A shop opened straight from the game returns there and skips the menu.
    if (openSource == OpenSource::Game) return OpenGame();
    OpenMenuWith(MenuSourceOf(openSource == OpenSource::GameMenu));
}

void IucWindow::OpenFromGame() {
    openSource = OpenSource::Game;
    Open();
}
void IucWindow::OpenFromMenu() {
    // Reads the source the menu was last opened with; the value outlives the menu's closing.
    openSource = MenuFromGame() ? OpenSource::GameMenu : OpenSource::MainMenu;
    Open();
}
void IucWindow::OpenStandalone() {
    openSource = OpenSource::None;
    Open();
}
// Only None ends with CloseWindow(). The other sources open their target, which closes this
// window; if the target has no instance, this window stays open.
void IucWindow::CloseWindowUIC() {
    switch (openSource) {
        case OpenSource::GameMenu:
            return OpenMenuWith(MenuWindow::OpenSource::Game);
        case OpenSource::MainMenu:
            return OpenMenuWith(MenuWindow::OpenSource::MainMenu);
        case OpenSource::Game:
            return OpenGame();
        case OpenSource::None:
            return CloseWindow();
    }
}

void ImportantEventsWindow::OpenGameWindow() {
    OpenGame();
}
void MapWindow::OpenFromGame() {
    if (auto* panel = GetComponentInChildren<MapPanel>(true)) panel->SetupPanel();
    Open();
}
void MapWindow::OpenGameWindow() {
    OpenGame();
}

void CloseWindowButton::Awake() {
    // A window assigned beforehand is kept; the search upwards only fills an empty field.
    if (!windowToClose) windowToClose = GetComponentInParent<Window>(true);
}
void CloseWindowButton::CloseWindow() {
    if (windowToClose) windowToClose->CloseWindow();
}

void PauseButton::Pause() {
    // The former scale is not remembered: 0.5 becomes 0, and the next press gives 1.
    eng::Time::SetTimeScale(eng::Time::timeScale() == 0.0f ? 1.0f : 0.0f);
}
