/*
 * Each command asks the mover or an attached callback to act and calls Started() only when that
 * was accepted. Moving is the exception: it starts even with no mover.
 */
#include "game/player/player_commands.hpp"

#include <algorithm>

#include "game/foundation/input.hpp"
#include "game/player/player_move.hpp"

bool PlayerMoveCommand::TryExecute() {
    if (move_) move_->TryMove(Tolmek::Input::HorAxis(), Tolmek::Input::VertAxis());
    return Started();
}

bool PlayerMoveCommand::TryUndo() {
    if (move_) move_->StopMove();
    return false;
}

bool PlayerJumpCommand::TryExecute() {
    if (!move_ || !move_->TryJump()) return false;
    return Started();
}

bool PlayerActionCommand::GuardHolds() const {
    switch (guard_) {
        case Guard::None:
            return true;
        case Guard::JumpHeight:
            return move_ && move_->IsJumpHeight();
        case Guard::Grounded:
            return move_ && move_->IsGrounded();
    }
    // Reached only by a guard value outside the cases above, which then blocks the action.
    return false;
}

bool PlayerActionCommand::TryExecute() {
    // The guard is asked before the action runs, so a refused command has no side effects from it.
    if (!action || !GuardHolds() || !action()) return false;
    return Started();
}

bool PlayerActionCommand::TryUndo() {
    if (!IsUndoable() || !undo || !undo()) return false;
    return Undone();
}

float PlayerActionCommand::Progress01() const {
    const float base = PlayerCommand::Progress01();
    return ownProgress ? std::max(base, ownProgress()) : base;
}
