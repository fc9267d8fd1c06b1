#pragma once

#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

// Saved service counters and flags that other parts of the game read and write directly, and the
// total play time, which this manager counts itself: only real play in the game window, with the
// game clock running, the application in front and saved progress applied. The first frame after
// the application returns is not counted.
class ServiceManager : public ManagerSingleton<ServiceManager>,
                       public SaveableModule<Tolmek::SaveSystem::Modules::ServiceManagerSaveData> {
  public:
    ServiceManager();

    double TotalPlayTimeSeconds() const { return totalPlayTimeSeconds; }

    void OnSaveLoaded(bool) override {}
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    // Authored limits of the counters.
    int32_t maxHouseEnterIUCCount = 3;
    int32_t maxForestHoleArrowsCount = 1;

  private:
    bool isApplicationPaused = false;
    bool hasApplicationResumed = false;
};
