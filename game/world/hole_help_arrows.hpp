#pragma once

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/world_kinds.hpp"

class PlayerTeleporter;
namespace eng {
class GameObject;
}

// The guide arrows of the forest hole. The object hides itself at start; it is shown when the
// player's teleporter moves the player into the forest hole's rooms (`forestHoleMask`) from
// outside them while the saved count of showings is below its maximum (the count then grows by
// one), stays while the player moves between those rooms, and is hidden once the player leaves
// them. With a maximum of 1 the arrows appear on the first entry ever made with this save and
// never again. The teleporter is taken from the player at start, or when the player manager
// announces the player, whichever comes first.
class HoleHelpArrows : public eng::Component {
  public:
    // Authored.
    int forestHoleMask = WorldMasks::forestHoleMask;

    // The service manager's saved counters (0 and 1 without one).
    int curForestHoleArrowsCount() const;
    void setCurForestHoleArrowsCount(int value);
    int maxForestHoleArrowsCount() const;
    PlayerTeleporter* Teleporter() const { return teleporter.Get(); }

    void Start() override;
    void OnDestroy() override;
    void OnChangeLocation(LocationType prev, LocationType next);

  private:
    void TakeTeleporter(eng::GameObject* player);
    bool InHole(LocationType location) const {
        return (static_cast<int>(location) & forestHoleMask) != 0;
    }

    eng::Ref<PlayerTeleporter> teleporter;
    eng::ConnectionList spawnConnection_;
};
