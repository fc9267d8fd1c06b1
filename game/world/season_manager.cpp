/*
 * Holds the season state and scene names for others to read and passes on the changer's signal.
 * Init looks for the changer on its own game object; without one there is nothing to relay.
 */
#include "game/world/season_manager.hpp"

#include "engine/scene/game_object.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/world/season_changer.hpp"

namespace modules = Tolmek::SaveSystem::Modules;

SeasonManager::SeasonManager() : SaveableModule(modules::SeasonManagerSaveSchema()) {}

void SeasonManager::Init() {
    seasonChanger = gameObject() ? gameObject()->GetComponent<SeasonChanger>() : nullptr;
    // Reset first, so a repeated Init that finds no changer does not keep the old connection.
    changerConnection_ = {};
    if (SeasonChanger* changer = seasonChanger.Get())
        changerConnection_ =
            changer->ChangeSeasonEvent.Connect([this] { ChangeSeasonEvent.Emit(); });
}

void SeasonManager::OnSaveLoaded(bool) {}

SceneNames SeasonManager::CurrentSceneNames() const {
    SceneNames names;
    names.curSeason = curSeason;
    names.summerForestScene = summerForestScene;
    names.winterForestScene = winterForestScene;
    names.houseScene = houseScene;
    return names;
}
