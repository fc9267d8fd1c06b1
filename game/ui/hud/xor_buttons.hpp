#pragma once

#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/object.hpp"
#include "game/ui/hud/hud_player_element.hpp"

namespace eng::ui {
class Button;
class CanvasGroup;
}  // namespace eng::ui

class XORButtonsController;

// One button of the exclusive action slot. It asks its group to re-evaluate whenever something
// its show condition depends on changes. A button that does not take taps has its canvas group
// switched on (the authored dimmed look, passing taps through); one that takes them has it off.
class XORButton : public HudPlayerElement {
  public:
    // The show condition.
    virtual bool NeedToBeEnabled() const = 0;

    XORButtonsController* Controller();
    eng::ui::Button* Button();
    eng::ui::CanvasGroup* CanvasGroup();
    bool IsInteractable();
    // Shown and taking taps.
    bool IsEnabled();
    void SetInteractable(bool value);
    void UpdateActiveState();

    void Awake() override;

  protected:
    // The tap, bound to the button's click.
    virtual void OnTap() {}
    void Bind(eng::GameObject* player) override;
    void Refresh() override { UpdateActiveState(); }

  private:
    void Apply();
    eng::Ref<XORButtonsController> controller_;
    eng::Ref<eng::ui::Button> button_;
    eng::Ref<eng::ui::CanvasGroup> canvasGroup_;
    bool isCanvasGroupInitialized_ = false;
    bool isInteractable_ = true;
    bool isInteractableInitialized_ = false;
    eng::Connection click_;
};

// The exclusive action slot: of its buttons, in sibling order, the first whose show condition
// holds is the only one shown (none when no button wants the slot). Raises ButtonsStateChanged
// after every update; updates again after every completed scene change.
class XORButtonsController : public eng::Component, public IInitializableUI {
  public:
    bool isInitialized = false;
    std::vector<XORButton*> XorButtons;
    eng::Signal<XORButtonsController&> ButtonsStateChanged;

    void OnInitializeUI() override;
    void UpdateButtonsState();
    void OnEnable() override;
    // The button shown now, or null.
    XORButton* Shown() const { return shown_.Get(); }

  private:
    eng::Ref<XORButton> shown_;
    eng::Connection sceneChanged_;
    bool updating_ = false;
    bool again_ = false;
};
