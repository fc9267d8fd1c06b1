/*
 * Changes the mode, then emits a static signal that can be connected without a manager.
 */
#include "game/services/debug_manager.hpp"

eng::Signal<DebugManager&>& DebugManager::DebugModeChanged() {
    static eng::Signal<DebugManager&> signal;
    return signal;
}

void DebugManager::ChangeDebugState(Mode mode) {
    if (mode == debugState) return;
    debugState = mode;
    DebugModeChanged().Emit(*this);
}
