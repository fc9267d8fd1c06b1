#pragma once

#include <string>

#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

// Seasons and the gameplay scenes of each location. Its saved fields are those of the saved
// module "SeasonManager".
class SeasonManager : public ManagerSingleton<SeasonManager>,
                      public SaveableModule<Tolmek::SaveSystem::Modules::SeasonManagerSaveData> {
  public:
    SeasonManager();
    void Init();
    void OnSaveLoaded(bool success) override;

    // Authored scene names.
    std::string summerForestScene = "Forest";
    std::string winterForestScene = "ForestWinter";
    std::string houseScene = "Cottage";
};
