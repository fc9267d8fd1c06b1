/*
 * Changes the season in two stages joined by isTimeChangeSeason on the season manager: Update sets
 * it when the clock has run out, and a later sleep in a bedroom makes the change and clears it.
 * The clock is only compared and reset here, not advanced.
 */
#include "game/world/season_changer.hpp"

#include "game/player/player_manager.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"
#include "game/world/scene_selector.hpp"
#include "game/world/season_manager.hpp"

float SeasonChanger::CurSeasonDuration() const {
    const SeasonManager* season = Managers::season();
    if (season && season->curSeason == SeasonType::Winter) return winterDuration;
    const PlayerManager* player = Managers::player();
    const int level = player ? player->levelingData.curLevel : 0;
    // A missing player manager counts as level 0, which lies outside 1 to 10 and takes the
    // experienced length. With the defaults, level 10 gives 1200 and level 11 gives 900.
    return level >= 1 && level <= 10 ? summerDurationNovice : summerDurationExperienced;
}

SeasonChanger::LocationType SeasonChanger::PlayerLoc() const {
    const PlayerManager* player = Managers::player();
    return player ? player->CurLocation() : LocationType::Forest;
}

bool SeasonChanger::IsPlayerInBedroom() const {
    // The default mask 136 is 128 + 8, so a location with either bit counts as a bedroom.
    return (static_cast<int>(PlayerLoc()) & bedroomMask) != 0;
}

void SeasonChanger::Awake() {
    connections += PlayerSleeper::Slept().Connect(
        [this](PlayerSleeper&, const PlayerSleeper::SleepArgs&) { OnSlept(); });
}

void SeasonChanger::Update() {
    SeasonManager* season = Managers::season();
    // While a change is pending the clock is not examined, so a long wait before sleeping still
    // yields one change.
    if (!season || season->isTimeChangeSeason) return;
    if (season->curSeasonCoolodwn < CurSeasonDuration()) return;
    season->curSeasonCoolodwn = 0;
    season->isTimeChangeSeason = true;
}

void SeasonChanger::OnSlept() {
    SeasonManager* season = Managers::season();
    if (!season || !season->isTimeChangeSeason || !IsPlayerInBedroom()) return;
    // Flipped before the signal, so listeners that read the season see the new one.
    season->curSeason =
        season->curSeason == SeasonType::Summer ? SeasonType::Winter : SeasonType::Summer;
    ChangeSeasonEvent.Emit();
    ReloadGameScene();
    season->isTimeChangeSeason = false;
}

void SeasonChanger::SetReloadGameScene(std::function<void()> reload) {
    reload_ = std::move(reload);
}

void SeasonChanger::ReloadGameScene() {
    if (reload_) return reload_();
    if (SceneTransitionCoordinator* transitions = SceneTransitionCoordinator::Instance())
        transitions->LoadSceneAsync(SceneSelector::GetGameSceneName());
}
