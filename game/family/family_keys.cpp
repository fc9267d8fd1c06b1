/*
 * Polls the keyboard each frame and turns key presses into an input event, a flag or a direct
 * family call. The feed flag is only set here, not cleared.
 */
#include "game/family/family_keys.hpp"

#include "game/contracts/contract.hpp"
#include "game/contracts/family_contracts.hpp"
#include "game/foundation/input.hpp"

void FamilyKeys::Update() {
    using eng::Input;
    using eng::KeyCode;
    if (Input::GetKeyDown(wifeButtonCode)) Tolmek::Input::RaiseGetWifePressed();
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if (shift && Input::GetKeyDown(feedButtonCode)) Tolmek::Input::isMakeEatPressed = true;
    if (Input::GetKeyDown(childButtonCode))
        if (IPlayerFamily* family = Contract<IPlayerFamily>::Get()) family->TryMakeOrReplaceChild();
}
