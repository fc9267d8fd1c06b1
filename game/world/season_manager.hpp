#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/object.hpp"
#include "game/contracts/scene_contracts.hpp"
#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

class SeasonChanger;

// The current season, the season clock and the gameplay scene of each place. Its saved fields are
// those of the saved module "SeasonManager". Relays the changer's `ChangeSeasonEvent` as its own.
// The player's teleporter reads the season and the scene names from it.
class SeasonManager : public ManagerSingleton<SeasonManager>,
                      public SaveableModule<Tolmek::SaveSystem::Modules::SeasonManagerSaveData>,
                      public ISeasonScenes {
  public:
    using SeasonType = ::SeasonType;

    SeasonManager();
    void Init();
    void OnSaveLoaded(bool success) override;

    SeasonType CurSeason() const { return curSeason; }
    const std::string& SummerForestScene() const { return summerForestScene; }
    const std::string& WinterForestScene() const { return winterForestScene; }
    const std::string& HouseScene() const { return houseScene; }
    // The forest scene of the current season.
    const std::string& CurForestScene() const {
        return curSeason == SeasonType::Winter ? winterForestScene : summerForestScene;
    }
    SeasonChanger* Changer() const { return seasonChanger.Get(); }
    SceneNames CurrentSceneNames() const override;

    eng::Signal<> ChangeSeasonEvent;

    // Authored scene names.
    std::string summerForestScene = "Forest";
    std::string winterForestScene = "ForestWinter";
    std::string houseScene = "Cottage";

  private:
    eng::Ref<SeasonChanger> seasonChanger;
    eng::Connection changerConnection_;
};
