#pragma once

#include "engine/scene/component.hpp"

// The mark of a candidate spouse: an object on the "AI" layer whose trigger, entered by the
// player, offers the spouse.
class IWifeBehaviour {
  public:
    virtual ~IWifeBehaviour() = default;
};

// A candidate spouse standing in the world until the player takes a spouse.
class PotentialSpouse : public eng::Component, public IWifeBehaviour {};
