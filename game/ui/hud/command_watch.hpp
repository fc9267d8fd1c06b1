#pragma once

#include <functional>

#include "engine/core/signal.hpp"

class PlayerBrain;
class PlayerFamilyController;

// Connects `links` to what an element showing the family's and the player's carrying and meals
// must hear: the family's follower changes (when `family` is given) and the brain's commands
// (when `brain` is given). `undoableRunning` is set when an undoable command (eating, drinking,
// gnawing) starts and cleared when any command stops; `changed` runs after each of these events.
// The move command, which starts in every frame in which nothing else runs, is not heard.
void WatchFamilyAndCommands(PlayerFamilyController* family, PlayerBrain* brain,
                            eng::ConnectionList& links, bool& undoableRunning,
                            std::function<void()> changed);
