#pragma once

#include "engine/core/signal.hpp"
#include "game/foundation/managers.hpp"

// Loads, chooses, applies and writes saved progress. Raises DataLoaded once per launch after
// the chosen progress was applied; a component that starts later runs its handler at once when
// IsReady() is already true.
class SaveManager : public ManagerSingleton<SaveManager> {
  public:
    void Initialize(eng::GameObject* managersObject);
    // The local save is loaded and chosen synchronously.
    void PrepareStartupSave();
    // Starts the cloud check of the start-up (signed in only).
    void CheckStartupCloudSave();
    bool HasCompletedStartupCloudCheck() const { return hasCompletedStartupCloudCheck_; }
    // Applies the chosen progress and raises DataLoaded.
    void CompleteStartupSave();
    bool IsReady() const { return isReady_; }
    // Writes the device file now (and the cloud when asked and due).
    void SaveMain(bool saveToCloud, bool bypassCloudSaveInterval);

    eng::Signal<bool> DataLoaded;

    void OnDestroy() override;

  private:
    bool isReady_ = false;
    bool hasCompletedStartupCloudCheck_ = false;
    eng::Connection authConnection_;
};
