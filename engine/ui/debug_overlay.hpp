#pragma once

#include "engine/core/signal.hpp"

namespace eng::ui {

// Developer windows drawn with Dear ImGui above the interface, in a windowed run only: each owner
// connects a drawing callback that issues ImGui calls and keeps the connection as long as its
// window should exist. Nothing is drawn headless.
class DebugOverlay {
  public:
    static Signal<>& Windows();
    // Called by the interface layer inside its ImGui frame.
    static void Draw() { Windows().Emit(); }
};

}  // namespace eng::ui
