#pragma once

#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char.hpp"

// The interface manager (no accessor; reached through its manager singleton).
class UIManager : public ManagerSingleton<UIManager> {
  public:
    void CollectModChars(std::vector<std::pair<std::string, ModChar*>>& out) override {
        out.emplace_back("_worldIconRange", &_worldIconRange);
    }

    float fightAlphaMultiplier = 0.5f;
    ModChar _worldIconRange{0.0f};
};
