#pragma once

#include "game/foundation/managers.hpp"
#include "game/session/core/saveable.hpp"
#include "game/session/save/modules/module_save_data.hpp"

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
