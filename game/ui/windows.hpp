#pragma once

#include "game/ui/window.hpp"

// The crash window: once opened it is the only window for the rest of the process.
class ExceptionWindow : public WindowSingleton<ExceptionWindow> {
  public:
    void OpenWindow() { Open(); }

  protected:
    bool IsExceptionWindow() const override { return true; }
};

// The loading card shown during start-up.
class PreviewWindow : public WindowSingleton<PreviewWindow> {};

// The game screen (HUD).
class GameWindow : public WindowSingleton<GameWindow> {
  public:
    void OpenGameWindow() { Open(); }
    void OpenMenu();
    void OpenMap();
};

class MenuWindow : public WindowSingleton<MenuWindow> {
  public:
    enum class OpenSource { MainMenu = 0, Game = 1 };
    OpenSource openSource = OpenSource::MainMenu;
    void OpenFromGame();
    void OpenAsMainMenu();
    void OpenSettings();
    void OpenShop();
    void OpenGameWindow();
    bool IsOpenedFromGame() const { return openSource == OpenSource::Game; }
};

class SettingsWindow : public WindowSingleton<SettingsWindow> {
  public:
    enum class OpenSource { MainMenu = 0, GameMenu = 1 };
    OpenSource openSource = OpenSource::MainMenu;
    void OpenFromGameMenu();
    void OpenFromMainMenu();
    void OpenSettingsWindow() { Open(); }
    void OpenMenuWindow();
};

class ShopWindow : public WindowSingleton<ShopWindow> {
  public:
    enum class OpenSource { MainMenu = 0, GameMenu = 1, Game = 2 };
    OpenSource openSource = OpenSource::MainMenu;
    void OpenFromGameMenu();
    void OpenFromMainMenu();
    void OpenFromGame();
    void OpenShopWindow() { Open(); }
    void OpenMenuWindow();
};

// The hint-card window.
class IucWindow : public WindowSingleton<IucWindow> {
  public:
    enum class OpenSource { None = 0, Game = 1, MainMenu = 2, GameMenu = 3 };
    OpenSource openSource = OpenSource::None;
    void OpenFromGame();
    void OpenFromMenu();
    void OpenStandalone();
    void CloseWindowUIC();
};

class ImportantEventsWindow : public WindowSingleton<ImportantEventsWindow> {
  public:
    void OpenFromGame() { Open(); }
    void OpenGameWindow();
};

class MapWindow : public WindowSingleton<MapWindow> {
  public:
    // Places the map's icons, then opens.
    void OpenFromGame();
    void OpenGameWindow();
};

// Closes the nearest window on its object or above it.
class CloseWindowButton : public eng::Component {
  public:
    void Awake() override;
    void CloseWindow();
    Window* windowToClose = nullptr;
};

// Toggles the game clock: a scale of exactly 0 becomes 1, anything else 0.
class PauseButton : public eng::Component {
  public:
    void Pause();
};
