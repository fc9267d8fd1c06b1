#pragma once

#include <cstdint>

#include "game/foundation/managers.hpp"
#include "game/session/core/saveable.hpp"
#include "game/session/save/modules/module_save_data.hpp"
#include "game/session/save/modules/module_save_schemas.hpp"

// Rewarded advertisements. Its saved field is that of the saved module "AdManager".
class AdManager : public ManagerSingleton<AdManager>,
                  public SaveableModule<Tolmek::SaveSystem::Modules::AdManagerSaveData> {
  public:
    AdManager() : SaveableModule(Tolmek::SaveSystem::Modules::AdManagerSaveSchema()) {}
    void Init() {}
    void OnSaveLoaded(bool) override {}
};
