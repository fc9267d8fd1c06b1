#pragma once

#include <set>

#include "engine/core/signal.hpp"

// The hole information panels shown now (nest, storage). Changed is raised only when the set
// really changed, so a panel enabled twice counts once.
class HoleInfoPanelsState {
  public:
    static bool IsAnyShown() { return !Shown().empty(); }
    static void SetShown(const void* panel, bool shown) {
        const bool changed = shown ? Shown().insert(panel).second : Shown().erase(panel) > 0;
        if (changed) Changed().Emit();
    }
    static eng::Signal<>& Changed() {
        static eng::Signal<> s;
        return s;
    }
    static std::set<const void*>& Shown() {
        static std::set<const void*> s;
        return s;
    }
};
