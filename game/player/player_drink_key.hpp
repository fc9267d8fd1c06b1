#pragma once

#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"

// The desktop keyboard's stand-in for the on-screen drink button: a press of `drinkButtonCode`
// sets the input hub's drink flag, which the brain consumes in the same frame. It must come
// before the brain on the player object so that its frame update runs first.
class PlayerDrinkKey : public eng::Component {
  public:
    eng::KeyCode drinkButtonCode = eng::KeyCode::Q;

    void Update() override;
};
