#pragma once

#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"

// The desktop keyboard's stand-in for the family's on-screen buttons: `wifeButtonCode` takes a
// spouse through the brain's get-spouse command, Shift with `feedButtonCode` sets the input
// hub's feed-the-family flag, and `childButtonCode` makes a child or replaces the oldest adult.
// It must come before the brain on the player object so that the brain reads the flags in the
// same frame.
class FamilyKeys : public eng::Component {
  public:
    eng::KeyCode wifeButtonCode = eng::KeyCode::H;
    eng::KeyCode feedButtonCode = eng::KeyCode::R;
    eng::KeyCode childButtonCode = eng::KeyCode::N;

    void Update() override;
};
