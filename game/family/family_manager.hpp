#pragma once

#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char.hpp"

// The family: spouse, children and family satiety.
class FamilyManager : public ManagerSingleton<FamilyManager> {
  public:
    void Init() {}
    void CollectModChars(std::vector<std::pair<std::string, ModChar*>>& out) override {
        out.emplace_back("_familySatietyDecayMultiplier", &_familySatietyDecayMultiplier);
    }

    ModChar _familySatietyDecayMultiplier{1.0f};
};
