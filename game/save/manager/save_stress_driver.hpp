#pragma once

#include <cstdint>

#include "engine/scene/component.hpp"

// A developer driver for crash tests of the save files: once progress is applied it logs the
// loaded counter (the service manager's storageResBrought), then every `every` frames raises the
// counter, writes the device save at once and logs the counter it wrote. Started by the scripted
// input action {"frame": F, "saveStress": N}.
class SaveStressDriver : public eng::Component {
  public:
    static constexpr const char* kActionName = "saveStress";
    static constexpr const char* kLoadedCounter = "[SaveStress] Loaded counter ";
    static constexpr const char* kSavedCounter = "[SaveStress] Saved counter ";

    int every = 5;

    void Update() override;

  private:
    bool hasLoggedLoad = false;
    int64_t framesUntilSave = 0;
};

// Registers the scripted input action that starts the driver.
void RegisterSaveDeveloperActions();
