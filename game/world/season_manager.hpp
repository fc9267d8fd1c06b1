#pragma once

#include <string>

#include "game/foundation/managers.hpp"

// Seasons and the gameplay scenes of each location.
class SeasonManager : public ManagerSingleton<SeasonManager> {
  public:
    void Init();

    // Authored scene names.
    std::string summerForestScene = "Forest";
    std::string winterForestScene = "ForestWinter";
    std::string houseScene = "Cottage";
};
