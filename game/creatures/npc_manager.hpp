#pragma once

#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char.hpp"

// The creature manager: creature types, navigation agent types and the enemy multipliers.
class NpcManager : public ManagerSingleton<NpcManager> {
  public:
    void Init();
    void CollectModChars(std::vector<std::pair<std::string, ModChar*>>& out) override {
        out.emplace_back("_enemyHealthMultiplier", &_enemyHealthMultiplier);
        out.emplace_back("_enemyDamageMultiplier", &_enemyDamageMultiplier);
    }

    ModChar _enemyHealthMultiplier{1.0f};
    ModChar _enemyDamageMultiplier{1.0f};
};
