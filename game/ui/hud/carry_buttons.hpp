#pragma once

#include "engine/scene/object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/hud/hud_player_element.hpp"

class PlayerBrain;
class PlayerFamilyController;
class PlayerPicker;
class PlayerRuiner;

// The pick/drop button with its badge of free carrying slots (the player's empty hands, the
// following spouse and the children allowed to carry, less what followers already hold; hidden
// at 0). It takes taps while something can be picked and no undoable command runs.
class PickDropButton : public HudPlayerElement {
  public:
    eng::Ref<eng::ui::Button> button;
    eng::Ref<eng::GameObject> itemsCountPanel;
    bool isCommandExecuting = false;
    void PickDrop();
    void Awake() override;
    int FreeSlots() const;

  protected:
    void OnUiInit() override;
    void Bind(eng::GameObject* player) override;
    void Refresh() override;

  private:
    eng::Ref<eng::ui::Text> itemsCountText;
    eng::Ref<PlayerPicker> playerPicker;
    eng::Ref<PlayerFamilyController> famController;
    eng::Ref<PlayerBrain> brain;
    eng::Connection click_;
    int shownCount_ = -1;
};

// Shown while a command that can be stopped runs (eating, drinking, gnawing); the tap stops it,
// as Escape does, and the button hides when the command ends.
class CancelButton : public HudPlayerElement {
  public:
    eng::Ref<eng::ui::Button> button;
    void Cancel();
    void Awake() override;

  protected:
    void Bind(eng::GameObject* player) override;

  private:
    void Show(bool shown);
    eng::Ref<PlayerBrain> brain;
    eng::Connection click_;
};

// A button shown only while its action is possible; when it shows it moves to the last place of
// its row. Its visible part is its first child.
class SpecialButton : public HudPlayerElement {
  public:
    void ActivateSpecialButton();

  protected:
    void OnUiInit() override;
    virtual bool Condition() const = 0;
    virtual void OnTap() = 0;
    void Refresh() override;

  private:
    eng::Connection click_;
};

// Feeds the family with the food in reach.
class FamilyEatButton : public SpecialButton {
  protected:
    bool Condition() const override;
    void OnTap() override;
    void Bind(eng::GameObject* player) override;

  private:
    eng::Ref<PlayerFamilyController> familyContr;
};

// Sends a follower to gnaw the object in reach.
class FamilyRuinButton : public SpecialButton {
  protected:
    bool Condition() const override;
    void OnTap() override;
    void Bind(eng::GameObject* player) override;

  private:
    eng::Ref<PlayerFamilyController> familyContr;
};

// Gnaws the object in reach.
class RuinButton : public SpecialButton {
  protected:
    bool Condition() const override;
    void OnTap() override;
    void Bind(eng::GameObject* player) override;

  private:
    eng::Ref<PlayerRuiner> ruiner;
};

// A place in the layout for a button that calls the family; it has no action and hides itself
// when the interface initialises.
class SummonFamilyButton : public eng::Component, public IInitializableUI {
  public:
    void OnInitializeUI() override;
};
