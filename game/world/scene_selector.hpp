#pragma once

#include <string>

// The gameplay scene that matches the player's saved location: the summer forest when the
// location lies in the player manager's forest mask, else the house. The winter forest is never
// chosen here. Without the player or the season manager: "Forest".
class SceneSelector {
  public:
    static std::string GetGameSceneName();
};
