#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"

// Adds the "hud" section to the state snapshot while it lives: what the game screen's controls
// below it show (the action slot's button and whether it takes taps, the joystick's axes, the
// badges and the bars' values and texts).
class HudState : public eng::Component {
  public:
    static constexpr const char* kSection = "hud";
    void Awake() override;
    void OnDestroy() override;
    eng::Json Section() const;
};
