#pragma once

#include <functional>

// Whether the window that is open is the game window. The interface layer, which sits above this
// one, installs the test; without one the game window never counts as open.
class GameWindowState {
  public:
    using Probe = std::function<bool()>;
    static void Install(Probe probe) { ProbeSlot() = std::move(probe); }
    static bool IsGameWindowOpen() { return ProbeSlot() && ProbeSlot()(); }

  private:
    static Probe& ProbeSlot() {
        static Probe probe;
        return probe;
    }
};
