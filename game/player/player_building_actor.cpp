/*
 * Spends one button press on the player's building components.
 */
#include "game/player/player_building_actor.hpp"

#include "engine/scene/game_object.hpp"

bool IPlayerBuildingActor::RunPressed(eng::GameObject* player, bool& pressed, Action action) {
    if (!pressed) return false;
    pressed = false;
    if (!player) return false;
    bool done = false;
    // The call stands before `|| done`, so an earlier success does not skip a later actor.
    for (IPlayerBuildingActor* actor : player->GetComponents<IPlayerBuildingActor>())
        done = actor->RunBuildingAction(action) || done;
    return done;
}
