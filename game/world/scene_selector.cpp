/*
 * Turns the player's location into a scene name read from the season manager, with a literal as
 * fallback.
 */
#include "game/world/scene_selector.hpp"

#include "game/player/player_manager.hpp"
#include "game/world/season_manager.hpp"

std::string SceneSelector::GetGameSceneName() {
    PlayerManager* player = Managers::player();
    SeasonManager* season = Managers::season();
    if (!player || !season) return "Forest";
    return player->IsPlayerInForest() ? season->summerForestScene : season->houseScene;
}
