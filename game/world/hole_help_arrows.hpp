#pragma once

#include "engine/scene/component.hpp"
#include "game/world/items/world_kinds.hpp"

// The guide arrows of the forest hole. The object hides itself at start; it is shown when the
// player enters the forest hole's rooms (`forestHoleMask`) from outside them while the saved
// count of showings is below its maximum (the count then grows by one), stays while the player
// moves between those rooms, and is hidden once the player leaves them. With a maximum of 1 the
// arrows appear on the first entry ever made with this save and never again. Location changes
// are heard from the player manager's `LocationChanged`, which the player's every move between
// places raises with the previous and the new location.
class HoleHelpArrows : public eng::Component {
  public:
    // Authored.
    int forestHoleMask = WorldMasks::forestHoleMask;

    // The service manager's saved counters (0 and 1 without one).
    int curForestHoleArrowsCount() const;
    void setCurForestHoleArrowsCount(int value);
    int maxForestHoleArrowsCount() const;

    void Start() override;
    void OnDestroy() override;
    void OnChangeLocation(LocationType prev, LocationType next);

  private:
    bool InHole(LocationType location) const {
        return (static_cast<int>(location) & forestHoleMask) != 0;
    }
};
