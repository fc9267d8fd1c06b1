#pragma once

#include "engine/core/math.hpp"

class UIManager;

// What the world-panel kinds read from the world around them, each with a quiet default while
// its owner is not loaded.
namespace PanelWorld {
// The squared distance from the main camera; the largest float without one.
float SqrDistanceFromCamera(eng::Vec3 position);
// The player manager's current location has a bit of its house mask.
bool IsHouseLocation();
// The player's aggressor reports a fight.
bool IsPlayerInCombat();
UIManager* Ui();
// UIManager's range test; true while no interface manager is loaded.
bool IsWorldIconInRange(eng::Vec3 position);
// UIManager's combat factor while the player fights, else 1.
float FightAlpha();
}  // namespace PanelWorld
