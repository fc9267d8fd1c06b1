/*
 * Funnels family and command events into one `changed` callback and a flag; the handlers hold the
 * flag by reference, so it must outlive `links`.
 */
#include "game/ui/hud/command_watch.hpp"

#include "game/family/player_family_controller.hpp"
#include "game/player/player_brain.hpp"

void WatchFamilyAndCommands(PlayerFamilyController* family, PlayerBrain* brain,
                            eng::ConnectionList& links, bool& undoableRunning,
                            std::function<void()> changed) {
    if (family) {
        links += family->FollowerChangeStateEvent.Connect(changed);
        links += family->FamilyFollowersChanged.Connect(changed);
    }
    if (!brain) return;
    links += brain->commandExecuteEvent.Connect([&undoableRunning, changed](PlayerCommand* c) {
        // Null commands are dropped here too, so the calls below have an object to work on.
        if (!c || c->GetKind() == PlayerCommand::Kind::Move) return;
        if (c->IsExecuting() && c->IsUndoable()) undoableRunning = true;
        changed();
    });
    links += brain->commandInterruptEvent.Connect([&undoableRunning, changed](PlayerCommand*) {
        // Which command stopped is not examined, so the flag clears even for a null argument.
        undoableRunning = false;
        changed();
    });
}
