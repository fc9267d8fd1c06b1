#pragma once

#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

// Skins: their configurations, the bought ones and the active one. Its saved fields are those of
// the saved module "SkinManager".
class SkinManager : public ManagerSingleton<SkinManager>,
                    public SaveableModule<Tolmek::SaveSystem::Modules::SkinManagerSaveData> {
  public:
    SkinManager();
    void InitializeSkinConfigs();
    void RefreshActiveSkin();
    void OnSaveLoaded(bool success) override;
};
