#pragma once

#include "engine/core/math.hpp"
#include "game/contracts/developer_contracts.hpp"
#include "game/foundation/managers.hpp"

// Developer cheats and their tuning; active only while the developer manager says so.
class CheatManager : public ManagerSingleton<CheatManager>, public IDeveloperCheats {
  public:
    bool isGodModeActive = false;
    // Authored; refused at load unless above 0, since the speed cheat divides by it.
    float godModeSpeedMult = 4.0f;
    float godModeHitPowerMult = 10.0f;
    static bool AreCheatsActive();
    float HitPowerFactor() const override { return isGodModeActive ? godModeHitPowerMult : 1.0f; }
    // Never overrides the start-up spawn.
    bool TryGetStartupPlayerSpawnOverride(eng::Vec3& position, eng::Quat& rotation) const {
        position = {};
        rotation = eng::Quat{0, 0, 0, 0};
        return false;
    }
};
