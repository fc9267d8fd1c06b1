#pragma once

#include <string>

#include "game/kinds/domain_kinds.hpp"

// The season and the gameplay scenes that stand for the forest and the cottage.
struct SceneNames {
    SeasonType curSeason = SeasonType::Summer;
    std::string summerForestScene = "Forest";
    std::string winterForestScene = "ForestWinter";
    std::string houseScene = "Cottage";
};

// What the player's teleports ask of the seasons, answered by the season manager.
class ISeasonScenes {
  public:
    virtual ~ISeasonScenes();
    virtual SceneNames CurrentSceneNames() const = 0;
};
