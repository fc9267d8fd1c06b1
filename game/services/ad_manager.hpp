#pragma once

#include <cstdint>

#include "game/foundation/managers.hpp"

// Rewarded advertisements.
class AdManager : public ManagerSingleton<AdManager> {
  public:
    void Init() {}

    int64_t rewardedAdShowedTime = 0;
};
