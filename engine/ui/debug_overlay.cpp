/*
 * Creates the overlay's one shared window signal on first use.
 */
#include "engine/ui/debug_overlay.hpp"

namespace eng::ui {

Signal<>& DebugOverlay::Windows() {
    static Signal<> windows;
    return windows;
}

}  // namespace eng::ui
