#pragma once

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/ui/ui_bar.hpp"
#include "game/ui/window.hpp"

namespace eng {
class GameObject;
namespace ui {
class Text;
class Button;
class Image;
}  // namespace ui
}  // namespace eng
class IQuest;
class QuestBehaviour;
class QuestChainBehaviour;
class QuestPanelOpenButton;
class IUCPanel;

// The quest card: the current quest's name and progress bar (and a shown chain's name, picture
// and bar), following the quest spawner. The chain's part (`qcGroup`) is shown exactly while a
// chain shows its information; its bar follows the chain either way. Three seconds of walking
// with the card open (the vertical axis held without a still frame) close it.
class QuestPanel : public eng::Component, public IInitializableUI {
  public:
    static constexpr float kBarMove = 0.5f;

    eng::Ref<eng::ui::Text> questNameText;
    Tolmek::UI_Bar questProgressBar;
    Tolmek::UI_Bar qcProgressBar;
    eng::Ref<eng::ui::Text> qcNameText;
    eng::Ref<eng::ui::Image> qcImage;
    eng::Ref<eng::GameObject> qcGroup;
    eng::Ref<QuestPanelOpenButton> openButton;
    float moveCloseInterval = 3;

    void OnInitializeUI() override;
    void Update() override;
    bool IsHaveQuest() const { return curQuest.Get() != nullptr; }
    bool IsHaveQC() const;
    bool CanOpenQuestHelp() const;
    QuestBehaviour* CurQuest() const { return curQuest.Get(); }
    float MoveCloseCooldown() const { return moveCloseCooldown; }

  private:
    void OnStart(IQuest* quest);
    void OnStop(bool completed);
    void WriteNames();
    void UpdateProgress();
    void RefreshHelp();
    void ShowChain();

    eng::Ref<QuestBehaviour> curQuest;
    eng::Ref<QuestChainBehaviour> curQC;
    bool isQuestStarted = false;
    float moveCloseCooldown = 0;
    eng::ConnectionList connections_;
};

// Opens and closes the card. Not interactable until a quest starts and again after a cancel or
// a completion; its marker blinks from a quest start until the card is opened. Emits
// PanelChangeStateEvent with the new open state.
class QuestPanelOpenButton : public eng::Component, public IInitializableUI {
  public:
    eng::Ref<eng::GameObject> questPanel;
    eng::Ref<eng::GameObject> signalImage;
    eng::Ref<eng::ui::Button> fakeButton;

    eng::Signal<bool> PanelChangeStateEvent;

    void OnInitializeUI() override;
    void ChangePanelState();
    bool IsOpened() const { return isOpened; }
    // The card closes without a click (a completion).
    void MarkClosed();

  private:
    void SetInteractable(bool on);
    void Apply();
    eng::ui::Button* myButton = nullptr;
    bool isOpened = false;
    eng::ConnectionList connections_;
};

// Shown exactly while the card is open; its click closes the card.
class QuestPanelCloseButton : public eng::Component, public IInitializableUI {
  public:
    eng::Ref<QuestPanelOpenButton> openButton;
    void OnInitializeUI() override;
    void ClosePanel();

  private:
    eng::ConnectionList connections_;
};

// Points at the quest button once per saved game: shown at the first quest start (which sets the
// saved flag), hidden at a completion, and gone for good once the card is opened.
class QuestArrow : public eng::Component, public IInitializableUI {
  public:
    eng::Ref<QuestPanelOpenButton> openButton;
    eng::Ref<eng::GameObject> arrow;
    void OnInitializeUI() override;

  private:
    eng::ConnectionList connections_;
};

// After a completion, shows "+exp" and "+food" instead of the card's progress for
// `completeGroupDuration` seconds of physics steps (so it waits while the clock is stopped).
class QuestCompleteUI : public eng::Component, public IInitializableUI, public IWindowChild {
  public:
    float completeGroupDuration = 2;
    eng::Ref<eng::GameObject> questActiveGroup;
    eng::Ref<eng::GameObject> questCompleteGroup;
    eng::Ref<eng::ui::Text> expGainText;
    eng::Ref<eng::ui::Text> foodGainText;
    eng::Ref<QuestPanelOpenButton> openButton;

    void OnInitializeUI() override;
    void WindowChangeState(bool enabled) override;
    void FixedUpdate() override;
    // Shows "+exp" and "+food" and starts the banner's time when it is on screen.
    void ShowCompletion(int exp, int food);
    bool IsBannerShown() const { return pending_; }
    float CurCooldown() const { return curCooldown; }

  private:
    void EndBanner();
    float curCooldown = 0;
    bool timerRunning_ = false;
    bool pending_ = false;
    eng::ConnectionList connections_;
};

// Opens the quest's hint pages in the hint-card pager (`iucPanel`, else the hint window's own);
// interactable and opaque only for a quest with pages.
class QuestHelpButton : public eng::Component, public IInitializableUI {
  public:
    static constexpr float kInertAlpha = 0.5f;
    eng::Ref<QuestPanel> questPanel;
    eng::Ref<IUCPanel> iucPanel;
    void OnInitializeUI() override;
    void SetInteractable(bool on);
    void OpenQuestHelp();

  private:
    eng::Connection click_;
};

// Gives up the current quest through the quest spawner's cancel flag.
class QuestCancelButton : public eng::Component, public IInitializableUI {
  public:
    void OnInitializeUI() override;
    void CancelQuest();

  private:
    eng::Connection click_;
};
