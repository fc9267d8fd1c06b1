/*
 * Keeps a set of panel addresses, used purely as identities, and signals when one enters or leaves
 * it.
 */
#include "game/ui/hud/hole_info_panels_state.hpp"

std::set<const void*>& HoleInfoPanelsState::Shown() {
    static std::set<const void*> shown;
    return shown;
}

eng::Signal<>& HoleInfoPanelsState::Changed() {
    static eng::Signal<> changed;
    return changed;
}

void HoleInfoPanelsState::SetShown(const void* panel, bool shown) {
    // Both set operations tell whether anything changed, so showing a panel twice emits once.
    const bool changed = shown ? Shown().insert(panel).second : Shown().erase(panel) > 0;
    if (changed) Changed().Emit();
}
