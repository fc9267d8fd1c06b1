#pragma once

#include "engine/scene/component.hpp"

// Puts the items authored by hand under its object into the world when it starts: each active
// item below it is set up as spawned (on the ground, not dropped), so it can be picked, eaten or
// deposited like a spawned one. A despawned placed item stays switched off; nothing brings it
// back.
class PlacedItems : public eng::Component {
  public:
    void Start() override;
    // The items it set up, for the state snapshot and tests.
    int PlacedCount() const { return placed_; }

  private:
    int placed_ = 0;
};
