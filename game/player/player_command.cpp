/*
 * Keeps the timed run that Started begins and that ends in Update or Undone.
 */
#include "game/player/player_command.hpp"

#include <algorithm>

float PlayerCommand::Progress01() const {
    if (!isExecute_ || executeInterval <= 0.0f) return 0.0f;
    return std::clamp(executeCooldown / executeInterval, 0.0f, 1.0f);
}

bool PlayerCommand::Started() {
    if (executeInterval > 0.0f) {
        executeCooldown = 0.0f;
        isExecute_ = true;
    }
    // Raised after the run is marked, so a listener already sees IsExecuting as true for a command
    // with an interval.
    if (executeEvent) executeEvent();
    return true;
}

bool PlayerCommand::Undone() {
    if (isExecute_) SetExecuting(false);
    if (undoEvent) undoEvent();
    return true;
}

bool PlayerCommand::Update(float deltaTime) {
    if (!isExecute_) return false;
    if (executeCooldown < executeInterval) executeCooldown += deltaTime;
    if (executeInterval <= executeCooldown) SetExecuting(false);
    return !isExecute_;
}

const char* PlayerCommand::Name() const {
    // Indexed by the enum's value, so the names must stay in the order of Kind.
    static constexpr const char* kNames[] = {"Attack", "Move",    "Jump",  "PickDrop", "Eat",
                                             "Sleep",  "GetWife", "Drink", "Ruin",     "Teleport"};
    return kNames[static_cast<int>(kind_)];
}
