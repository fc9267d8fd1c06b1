/*
 * Raises the shared ruin flag in the frame the key goes down; holding the key does not raise it
 * again.
 */
#include "game/player/player_ruiner_key.hpp"

#include "game/foundation/input.hpp"

void PlayerRuinKey::Update() {
    if (eng::Input::GetKeyDown(ruinButtonCode)) Tolmek::Input::isRuinPressed = true;
}
