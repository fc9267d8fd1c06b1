#pragma once

#include "engine/scene/component.hpp"
#include "game/kinds/domain_kinds.hpp"

// A water place the panels point at while the mouse is thirsty: in `Location`, shown from any
// distance while the water need holds and within `VisibilityRange` otherwise, never within
// `HideWithinDistance`. The forest map shows it where `ShowOnMap` is set.
class WaterLocationTarget : public eng::Component {
  public:
    LocationType Location = LocationType::Forest;
    float VisibilityRange = 30;
    float HideWithinDistance = 3;
    bool ShowOnMap = false;
};
