#pragma once

#include <string>

#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

// The player's lasting state: level, experience, location and needs. Its saved fields are those
// of the saved module "PlayerManager".
class PlayerManager : public ManagerSingleton<PlayerManager>,
                      public SaveableModule<Tolmek::SaveSystem::Modules::PlayerManagerSaveData> {
  public:
    PlayerManager();

    void Init();
    // The player's own move between the forest and the cottage is about to load a scene.
    void OnSceneChange();
    void OnSaveLoaded(bool success) override;

    // The current location lies on the forest side.
    bool IsPlayerInForest() const { return (static_cast<int>(curLocation) & forestMask) != 0; }

    // Authored location masks.
    int forestMask = 15;  // forest and its hole's rooms
    int houseMask = 240;  // house and its hole's rooms
};
