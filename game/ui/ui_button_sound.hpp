#pragma once

#include <cstdint>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"

namespace eng::ui {
class Button;
}

// Gives the button on its own object the interface click: while this component is enabled, every
// click of that button plays BackgroundSound's click. A click whose own action switches the button
// off (a button that closes its window) still sounds, as the click began while it was listening.
// Without a button, or without a background sound in the loaded scenes, clicks stay silent.
class UIButtonSound : public eng::Component {
  public:
    eng::ui::Button* button = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnClick();
    eng::Connection click_;
    bool listening_ = false;
    int64_t disabledInFrame_ = -1;
};
