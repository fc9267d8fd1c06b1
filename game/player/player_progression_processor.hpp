#pragma once

#include <functional>

#include "game/player/player_progress_types.hpp"

// The one path of every experience gain of the player. A gain is made positive, scaled (quest
// rewards by the quest multiplier, every gain by the player's experience multiplier), quest
// rewards are rounded up to a multiple of 10, and the level rises as often as the experience
// allows. Each level step raises the player manager's `LeveledUp` and the `Level` achievement
// event, in order; then `XpGained` is raised once with the whole amount, and a device save is
// requested for the end of the frame when a level was gained and the save manager saves on level
// ups. Keeps no state between calls; main thread only.
class PlayerProgressionProcessor {
  public:
    using LevelsUpCallback = std::function<void(int)>;

    PlayerProgressionProcessor() = delete;

    // Applies the gain to the player manager's record; 0 without a registered player manager.
    static float ApplyExpGain(float amount, const LevelsUpCallback& lvlsUpCallback = {},
                              ExperienceSource source = ExperienceSource::General);
    // Applies the gain to `data`; returns the experience actually added (0 for a null record).
    static float ApplyExpGain(LevelingData* data, float amount,
                              const LevelsUpCallback& lvlsUpCallback = {},
                              ExperienceSource source = ExperienceSource::General);
    static void LevelUp(LevelingData* data, ExperienceSource source);
    static void InitMaxExp(LevelingData* data);
    // The first row of the level table holding `level`; past the table the last row, with an
    // error. A table without a usable row answers with the built-in row.
    static LevelRange GetLevelRange(int level);
};
