#pragma once

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"

// Base of the menu's buttons: calls OnClick when the UI button on the same object is clicked.
class MenuButtonBase : public eng::Component {
  public:
    void Awake() override;
    virtual void OnClick() = 0;
};

// Starts play from the main menu, or returns to the game from the in-game menu. Play started from
// the main menu opens the game window as soon as the game scene has loaded.
class PlayButton : public MenuButtonBase {
  public:
    static constexpr const char* kNoCoordinator = "Nullref: GameSessionCoordinator";
    void Play();
    void OnClick() override { Play(); }

  private:
    void OpenGameWindowWhenLoaded();
    eng::Connection gameSceneLoaded_;
};

// The game screen's menu button: opens the menu over the game. The menu opened this way stops the
// game clock while `pauseGame` is set, whatever the menu's own authored pause (which the main
// menu keeps); the menu's Play restarts the clock by opening the game screen again.
class OpenMenuButton : public MenuButtonBase {
  public:
    bool pauseGame = true;
    void OnClick() override;
};

// Writes the save to the device at once, then leaves the game.
class QuitButton : public MenuButtonBase {
  public:
    void Quit();
    void OnClick() override { Quit(); }
};

// Shows the rewarded placement straight through the ad layer: no clock stop, no end callback and
// no reward (the menu's reward panel is the way to a rewarded ad). Does nothing while the
// placement is not loaded.
class RewardedAdButton : public MenuButtonBase {
  public:
    void ShowAd();
    void OnClick() override { ShowAd(); }
};
