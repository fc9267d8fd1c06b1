#pragma once

#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/manager/saveable.hpp"

// The family: spouse, children and family satiety. Its saved fields are those of the saved
// module "FamilyManager".
class FamilyManager : public ManagerSingleton<FamilyManager>,
                      public SaveableModule<Tolmek::SaveSystem::Modules::FamilyManagerSaveData> {
  public:
    FamilyManager() : SaveableModule(Tolmek::SaveSystem::Modules::FamilyManagerSaveSchema()) {}

    void Init() {}
    void OnSaveLoaded(bool) override {}
    void CollectModChars(std::vector<std::pair<std::string, ModChar*>>& out) override {
        out.emplace_back("_familySatietyDecayMultiplier", &_familySatietyDecayMultiplier);
    }

    ModChar _familySatietyDecayMultiplier{1.0f};
};
