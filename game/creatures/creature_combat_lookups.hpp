#pragma once

#include "game/contracts/creature_contracts.hpp"

// The creatures as the player's fight finds them: by collider, on an object, as a damage dealer,
// with their health, object and experience for a kill. One process-wide instance.
ICreatureCombat* CreatureCombatLookups();
