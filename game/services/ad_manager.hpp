#pragma once

#include <cstdint>

#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/manager/saveable.hpp"

// Rewarded advertisements. Its saved field is that of the saved module "AdManager".
class AdManager : public ManagerSingleton<AdManager>,
                  public SaveableModule<Tolmek::SaveSystem::Modules::AdManagerSaveData> {
  public:
    AdManager() : SaveableModule(Tolmek::SaveSystem::Modules::AdManagerSaveSchema()) {}
    void Init() {}
    void OnSaveLoaded(bool) override {}
};
