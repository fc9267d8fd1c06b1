#pragma once

#include "game/foundation/managers.hpp"

// Skins: their configurations, the bought ones and the active one.
class SkinManager : public ManagerSingleton<SkinManager> {
  public:
    void InitializeSkinConfigs();
    void RefreshActiveSkin();
};
