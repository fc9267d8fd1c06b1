#pragma once

#include "game/kinds/domain_kinds.hpp"

// What the player and the items ask of the mouse's home (its rooms, nests and storages), answered
// by the holes manager.
class IHomeBuildings {
  public:
    virtual ~IHomeBuildings();
    // Whether the bedroom nest on that side (the forest's hole or the cottage's) stands unbroken.
    virtual bool IsBedroomNestIntact(bool forestSide) const = 0;
    // The extra storage points one deposited item of `type` is worth, from the home's buildings.
    virtual int StoragePointsBonus(ItemType type) = 0;
};
