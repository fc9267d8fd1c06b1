#pragma once

#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

// The holes' storage resources, food points and building states. Its saved fields are those of
// the saved module "HolesManager".
class HolesManager : public ManagerSingleton<HolesManager>,
                     public SaveableModule<Tolmek::SaveSystem::Modules::HolesManagerSaveData> {
  public:
    HolesManager();
    void Init();
    void OnSaveLoaded(bool success) override;
};
