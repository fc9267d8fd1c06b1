/*
 * Sets the flag only on the frame the key goes down, not while held.
 */
#include "game/player/player_drink_key.hpp"

#include "game/foundation/input.hpp"

void PlayerDrinkKey::Update() {
    if (eng::Input::GetKeyDown(drinkButtonCode)) Tolmek::Input::isDrinkPressed = true;
}
