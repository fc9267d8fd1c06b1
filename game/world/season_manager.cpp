#include "game/world/season_manager.hpp"

#include "engine/scene/game_object.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/world/season_changer.hpp"

namespace modules = Tolmek::SaveSystem::Modules;

SeasonManager::SeasonManager() : SaveableModule(modules::SeasonManagerSaveSchema()) {}

void SeasonManager::Init() {
    InstallSceneNames();
    seasonChanger = gameObject() ? gameObject()->GetComponent<SeasonChanger>() : nullptr;
    changerConnection_ = {};
    if (SeasonChanger* changer = seasonChanger.Get())
        changerConnection_ =
            changer->ChangeSeasonEvent.Connect([this] { ChangeSeasonEvent.Emit(); });
}

void SeasonManager::OnSaveLoaded(bool) {}

void SeasonManager::InstallSceneNames() {
    PlayerTeleporter::SetSceneNamesSource([] {
        PlayerTeleporter::SceneNames names;
        if (!IsRegistered()) return names;
        const SeasonManager* season = Instance();
        names.curSeason = season->curSeason;
        names.summerForestScene = season->summerForestScene;
        names.winterForestScene = season->winterForestScene;
        names.houseScene = season->houseScene;
        return names;
    });
}
