#pragma once

#include <cstdint>

#include "engine/core/signal.hpp"
#include "engine/scene/object.hpp"
#include "game/ui/hud/hud_player_element.hpp"

class BuildButton;
class GetWifeButton;
class HomeButton;
class LocationChangeButton;
class SleepButton;
class XORButtonsController;

// The game window's own part of the game screen: the help arrow over the action slot while a
// button there is new to the player, the four tutorial counters it keeps in the service manager's
// saved fields (teleports taken, scene changes, the sleep button pressed, buildings built), and
// the frame-rate and play-time panels, shown only while the developer cheats are active. Saved
// counters below 0 are read as 0 and those above `kCountLimit` as the limit, with an error; a
// counter never counts past the limit.
class GameWindowControls : public HudPlayerElement {
  public:
    static constexpr int32_t kCountLimit = 1000000;
    static constexpr const char* kBadCounter = "GameWindow: the saved tutorial counter ";

    eng::Ref<eng::GameObject> mainButtonHelpArrow;
    eng::Ref<XORButtonsController> mainButtonsController;
    eng::Ref<HomeButton> homeButton;
    eng::Ref<LocationChangeButton> locationChangeButton;
    eng::Ref<GetWifeButton> getWifeButton;
    eng::Ref<SleepButton> sleepButton;
    eng::Ref<BuildButton> buildButton;
    eng::Ref<eng::GameObject> fpsPanel, totalPlayTimePanel;

    void UpdateHelpArrow();
    void UpdateDebugPanels();
    bool IsHelpArrowShown() const;

  protected:
    void OnUiInit() override;
    void Bind(eng::GameObject* player) override;
    void Refresh() override { UpdateHelpArrow(); }

  private:
    void Count(int32_t& counter);
    void Sanitize(int32_t& counter, const char* name);
};
