#pragma once

#include "engine/core/signal.hpp"
#include "game/foundation/managers.hpp"

// The developer mode and whether cheats are active: only while the remote settings allow cheats
// in this build and the mode is Development. Raises DebugModeChanged on each change of mode.
class DebugManager : public ManagerSingleton<DebugManager> {
  public:
    enum class Mode : int32_t { Development = 0, PublicTest = 1, Release = 2 };

    bool allowCheatsInBuild = false;
    Mode debugState = Mode::Development;
    int devModeClickCount = 7;
    float devModeClickTime = 3;

    static eng::Signal<DebugManager&>& DebugModeChanged();

    bool AreCheatsActive() const { return allowCheatsInBuild && debugState == Mode::Development; }
    bool AreCheatsAllowed() const { return allowCheatsInBuild; }
    Mode DebugMode() const { return debugState; }
    int DevModeClickCount() const { return devModeClickCount; }
    float DevModeClickTime() const { return devModeClickTime; }
    // Stores a different mode and raises DebugModeChanged; the current mode changes nothing.
    void ChangeDebugState(Mode mode);
};
