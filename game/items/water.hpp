#pragma once

#include "engine/scene/component.hpp"

// A drink source. Drinking and the family followers read its values; it has no behaviour.
class Water : public eng::Component {
  public:
    float expPerDrink = 0;
    float satietyPerDrink = 0;
    float ExpPerDrink() const { return expPerDrink; }
    float SatietyPerDrink() const { return satietyPerDrink; }
};
