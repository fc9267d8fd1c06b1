#pragma once

#include <string>

#include "game/foundation/managers.hpp"

// The player's lasting state: level, experience, location and needs.
class PlayerManager : public ManagerSingleton<PlayerManager> {
  public:
    void Init();
    // The player's own move between the forest and the cottage is about to load a scene.
    void OnSceneChange();

    // Authored / saved.
    int curLocation = 1;  // LocationType bits
    int forestMask = 15;  // forest and its hole's rooms
};
