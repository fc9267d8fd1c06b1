/*
 * Builds the player command that starts ruining and can undo it, by forwarding both to the
 * `PlayerRuiner` beside the move component.
 */
#include "engine/scene/game_object.hpp"
#include "game/player/player_commands.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_ruiner.hpp"

PlayerRuinCommand::PlayerRuinCommand(PlayerMove* m, float ruinDuration)
    : PlayerActionCommand(Kind::Ruin, m, Guard::Grounded, ruinDuration, true) {
    PlayerRuiner* found = m ? m->GetComponent<PlayerRuiner>() : nullptr;
    if (!found) return;
    // The ruiner's own duration replaces the one passed in.
    executeInterval = found->RuinDuration();
    // The lambdas hold a reference that can be tested, so once the ruiner is gone they answer
    // false.
    eng::Ref<PlayerRuiner> ruiner(found);
    action = [ruiner] { return ruiner && ruiner->TryRuin(); };
    undo = [ruiner] { return ruiner && ruiner->TryUndoRuin(); };
}
