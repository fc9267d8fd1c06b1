#pragma once

#include "engine/routine/task.hpp"
#include "engine/scene/component.hpp"

// Starts the advertising SDK once.
class AdsCreator : public eng::Component {
  public:
    static AdsCreator* Instance();
    static eng::Task<void> InitializeServiceAsync();
    bool IsInitialized() const { return initialized_; }

  private:
    bool initialized_ = false;
    bool started_ = false;
};
