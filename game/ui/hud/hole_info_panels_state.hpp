#pragma once

#include <set>

#include "engine/core/signal.hpp"

// The hole information panels (nest, storage) shown now. Raises Changed when the set changes.
class HoleInfoPanelsState {
  public:
    HoleInfoPanelsState() = delete;
    static void SetShown(const void* panel, bool shown);
    static bool IsAnyShown() { return !Shown().empty(); }
    static eng::Signal<>& Changed();
    static void Clear() { Shown().clear(); }

  private:
    static std::set<const void*>& Shown();
};
