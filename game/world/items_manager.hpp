#pragma once

#include "game/foundation/managers.hpp"

// Special items and the golden cheese.
class ItemsManager : public ManagerSingleton<ItemsManager> {
  public:
    void Init();
};
