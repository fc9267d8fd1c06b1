#pragma once

#include <vector>

#include "engine/core/signal.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/ui/window.hpp"

namespace eng {
class GameObject;
namespace ui {
class Text;
}
}  // namespace eng
class PlayerAgressor;

// A banner of the game screen that asks its panel to be shown.
class IImportantMessageUI {
  public:
    virtual ~IImportantMessageUI() = default;
    virtual eng::Signal<IImportantMessageUI*>& ShowEvent() = 0;
    virtual bool IsShowing() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// One banner: Show activates `panelObj` and hides it again after `panelDuration` seconds of game
// time, counted in steps of 0.5 s (the count waits while the clock is stopped). A banner whose
// screen is hidden shows nothing. Emits ShowEvent with itself when its trigger fires.
class ImportantMessageBanner : public eng::Component,
                               public IImportantMessageUI,
                               public IInitializableUI {
  public:
    static constexpr double kStep = 0.5;

    eng::Ref<eng::GameObject> panelObj;
    float panelDuration = 3;

    eng::Signal<IImportantMessageUI*>& ShowEvent() override { return showEvent; }
    bool IsShowing() const override { return isShowing; }
    void Show() override;
    void Hide() override;
    // Asks the panel to show this banner.
    void RequestShow() { showEvent.Emit(this); }

  protected:
    virtual void Enable();
    void Disable();
    eng::Signal<IImportantMessageUI*> showEvent;
    bool isShowing = false;

  private:
    eng::Task<void> HideTimer();
    eng::RoutineHandle timerCor;
};

// Shown when a creature starts pursuing the current player, while the player is in combat.
class AggressionPanel : public ImportantMessageBanner {
  public:
    void OnInitializeUI() override;

  protected:
    void Enable() override;

  private:
    void Bind(eng::GameObject* player);
    eng::Ref<PlayerAgressor> playerAggro;
    eng::Connection spawned_, aggro_;
};

// Shown at every level gained, with the new level in `levelText` when it is authored.
class NewLevelPanel : public ImportantMessageBanner {
  public:
    eng::Ref<eng::ui::Text> levelText;
    void OnInitializeUI() override;

  private:
    void Subscribe();
    eng::Connection loaded_, leveled_;
};

// Shown when a quest starts, with its name in `questNameText` when it is authored.
class NewQuestPanel : public ImportantMessageBanner {
  public:
    eng::Ref<eng::ui::Text> questNameText;
    void OnInitializeUI() override;

  private:
    eng::Connection started_;
};

// Shows one banner at a time: a banner that asks to show hides every other first; closing the
// game screen hides them all.
class ImportantMessagesPanel : public eng::Component, public IInitializableUI, public IWindowChild {
  public:
    void OnInitializeUI() override;
    void WindowChangeState(bool enabled) override;
    const std::vector<IImportantMessageUI*>& Banners() const { return importantMessageUIs; }

  private:
    void OnShow(IImportantMessageUI* banner);
    std::vector<IImportantMessageUI*> importantMessageUIs;
    eng::ConnectionList connections_;
};
