#pragma once

#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"

// The desktop keyboard's stand-in for the on-screen ruin button: a press of `ruinButtonCode`
// sets the input hub's ruin flag, which the brain consumes in its next frame update (in the same
// frame when this component comes before the brain on the player object).
class PlayerRuinKey : public eng::Component {
  public:
    eng::KeyCode ruinButtonCode = eng::KeyCode::G;

    void Update() override;
};
