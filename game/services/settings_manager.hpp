#pragma once

#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/manager/saveable.hpp"

using JoystickType = Tolmek::SaveSystem::Modules::JoystickType;

// The player's settings, each a saved field of the saved module "SettingsManager". Everything is
// in this header: the save layer below reads the language fields too.
class SettingsManager
    : public ManagerSingleton<SettingsManager>,
      public SaveableModule<Tolmek::SaveSystem::Modules::SettingsManagerSaveData> {
  public:
    SettingsManager() : SaveableModule(Tolmek::SaveSystem::Modules::SettingsManagerSaveSchema()) {}
    void OnSaveLoaded(bool) override {}
};
