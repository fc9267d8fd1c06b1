#pragma once

#include "engine/scene/component.hpp"
#include "game/ui/window.hpp"

// Contributes the snapshot section "hudStatus": what the game screen's status elements show
// (banners, the event card's pictures, the quest card, the hole panels), read from the widgets.
class HudStatusState : public eng::Component, public IInitializableUI {
  public:
    static constexpr const char* kSection = "hudStatus";
    void OnInitializeUI() override;
    void OnDestroy() override;
};
