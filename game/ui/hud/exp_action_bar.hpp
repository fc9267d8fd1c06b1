#pragma once

#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"
#include "game/ui/bar.hpp"
#include "game/ui/hud/hud_player_element.hpp"

namespace eng::ui {
class Image;
}

class PlayerBrain;
class PlayerCommand;

// The experience bar, which sweeps to full once per level gained before it settles on the new
// progress (a cheat's gain jumps there at once), and the action bar that replaces it while the
// player eats or drinks, filled with the eating or drinking progress in the satiety or thirst
// bar's colour.
class ExpAndActionBar : public HudPlayerElement {
  public:
    eng::Color fallbackActionFillColor{0.56f, 0.58f, 0.54f, 1};
    eng::Ref<Tolmek::UI::Bar> actionBar, xpBar, satietyBar, thirstBar;
    int pendingLevelUps = 0;

    // The experience progress 0..1 of the current level.
    static float Progress();
    PlayerCommand* ActiveCommand() const { return activeCommand; }
    void Update() override;
    // The image that takes the action's colour: the action bar's main fill, else its mask.
    eng::ui::Image* ActionFill();

  protected:
    void OnUiInit() override;
    void Bind(eng::GameObject* player) override;
    void Refresh() override { UpdateActionState(); }

  private:
    void UpdateActionState();
    void OnXpGained(bool cheat);
    eng::Ref<PlayerBrain> brain;
    PlayerCommand* activeCommand = nullptr;
};
