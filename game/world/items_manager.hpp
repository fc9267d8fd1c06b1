#pragma once

#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

// Special items and the golden cheese. Its saved fields are those of the saved module
// "ItemsManager".
class ItemsManager : public ManagerSingleton<ItemsManager>,
                     public SaveableModule<Tolmek::SaveSystem::Modules::ItemsManagerSaveData> {
  public:
    ItemsManager();
    void Init();
    void OnSaveLoaded(bool success) override;

    // Authored: the distance from the player beyond which golden cheeses hide their mesh.
    float ForestDisableRenderDist = 60;
};
