#pragma once

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"

namespace eng::ui {
class Button;
}

// Gives the button on its own object the interface click: while this component is enabled, every
// click of that button plays BackgroundSound's click. Without a button, or without a background
// sound in the loaded scenes, clicks stay silent.
class UIButtonSound : public eng::Component {
  public:
    eng::ui::Button* button = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    eng::Connection click_;
};
