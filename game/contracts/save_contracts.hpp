#pragma once

#include "engine/core/signal.hpp"

// What the localisation and the interface ask of the saved progress, answered by the save
// manager: whether it has been applied, and the event raised once when it is. Without one
// loaded, texts are set at once.
class IProgressSource {
  public:
    virtual ~IProgressSource();
    virtual bool IsProgressReady() const = 0;
    virtual eng::Signal<bool>& ProgressLoaded() = 0;
};
