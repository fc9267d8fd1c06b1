#pragma once

#include "game/contracts/contract.hpp"
#include "game/contracts/interface_contracts.hpp"

// Whether the window that is open is the game window, as the interface answers it; without an
// interface the game window never counts as open.
class GameWindowState {
  public:
    static bool IsGameWindowOpen() {
        const IGameWindowState* state = Contract<IGameWindowState>::Get();
        return state && state->IsGameWindowOpen();
    }
};
