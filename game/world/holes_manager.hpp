#pragma once

#include "game/foundation/managers.hpp"

// The holes' storage resources, food points and building states.
class HolesManager : public ManagerSingleton<HolesManager> {
  public:
    void Init();
};
