/*
 * Turns an experience amount into scaled experience, level steps, events and a save request.
 * `ApplyExpGain` scales the amount, adds it to a leveling record and calls `LevelUp` until the
 * rest is below the cost of the current level; that cost comes from `GetLevelRange`. The record
 * belongs to the caller or to the registered player manager. Multipliers, events and the save
 * request depend on managers that may be absent, and each is then skipped.
 */
#include "game/player/player_progression_processor.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/progression_contracts.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_manager.hpp"
#include "game/save/manager/save_manager.hpp"

namespace {

constexpr const char* kNullRecord = "LevelingData is null";

// Registration is checked before `Instance()` is asked for, so callers get null instead of
// touching a manager that was never registered.
PlayerManager* RegisteredPlayer() {
    return ManagerSingleton<PlayerManager>::IsRegistered()
               ? ManagerSingleton<PlayerManager>::Instance()
               : nullptr;
}

// The sign is dropped, so a negative amount also adds experience. Rounding comes last, which keeps
// a quest gain a multiple of 10 after both multipliers: a quest amount of 12 with multipliers 1
// and 1.5 gives 18, then 20, while the same 18 from another source stays 18.
float ScaledGain(float amount, ExperienceSource source) {
    float gain = std::fabs(amount);
    if (source == ExperienceSource::Quest) {
        if (const IQuestRewards* quests = Contract<IQuestRewards>::Get())
            gain *= quests->QuestExpMultiplier();
    }
    if (PlayerManager* player = RegisteredPlayer()) gain *= player->ExperienceMultiplier();
    if (source == ExperienceSource::Quest) gain = std::ceil(gain / 10.0f) * 10.0f;
    return gain;
}

void RequestLevelUpSave() {
    if (!ManagerSingleton<SaveManager>::IsRegistered()) return;
    SaveManager* save = ManagerSingleton<SaveManager>::Instance();
    if (save->SaveOnLevelUp()) save->RequestSaveMain(false);
}

}  // namespace

float PlayerProgressionProcessor::ApplyExpGain(float amount, const LevelsUpCallback& lvlsUpCallback,
                                               ExperienceSource source) {
    // Without a player the null record goes on to the other overload, which logs the error and
    // returns 0.
    PlayerManager* player = RegisteredPlayer();
    return ApplyExpGain(player ? &player->levelingData : nullptr, amount, lvlsUpCallback, source);
}

float PlayerProgressionProcessor::ApplyExpGain(LevelingData* data, float amount,
                                               const LevelsUpCallback& lvlsUpCallback,
                                               ExperienceSource source) {
    if (!data) {
        eng::Log::Error(kNullRecord);
        return 0.0f;
    }
    const float gain = ScaledGain(amount, source);
    data->curExp += gain;
    // A record whose cost cannot be passed takes the table's cost first, so the loop ends.
    if (!(data->maxExp > 0)) InitMaxExp(data);
    int levels = 0;
    // One gain may pass several levels. With `curExp` 250 and a cost of 100 on each level, two
    // steps leave 50 and `levels` is 2. Reaching the cost exactly also completes the level,
    // leaving 0.
    while (data->curExp >= data->maxExp) {
        LevelUp(data, source);
        ++levels;
    }
    // The callback runs once with the number of levels gained, after the record has its final
    // values and before `XpGained` is raised.
    if (levels > 0 && lvlsUpCallback) lvlsUpCallback(levels);
    if (PlayerManager* player = RegisteredPlayer()) player->RaiseXpGained(gain, source);
    if (levels > 0) RequestLevelUpSave();
    return gain;
}

void PlayerProgressionProcessor::LevelUp(LevelingData* data, ExperienceSource source) {
    if (!data) {
        eng::Log::Error(kNullRecord);
        return;
    }
    const int prevLevel = data->curLevel;
    data->curLevel += 1;
    // The cost of the completed level is subtracted before `maxExp` is replaced by the cost of the
    // new one. Swapping these two lines would charge the wrong level. The surplus carries over.
    data->curExp -= data->maxExp;
    data->maxExp = GetLevelRange(data->curLevel).exp;
    if (PlayerManager* player = RegisteredPlayer())
        player->RaiseLeveledUp(prevLevel, data->curLevel, source);
    Tolmek::Input::FireAchievementEvent(AchievementType::Level);
}

void PlayerProgressionProcessor::InitMaxExp(LevelingData* data) {
    if (!data) {
        eng::Log::Error(kNullRecord);
        return;
    }
    data->maxExp = GetLevelRange(data->curLevel).exp;
}

LevelRange PlayerProgressionProcessor::GetLevelRange(int level) {
    PlayerManager* player = RegisteredPlayer();
    // This local copy must outlive `table` and `found`, which may point into it. The result is
    // returned by value for the same reason.
    const std::vector<LevelRange> builtIn = PlayerManager::BuiltInLevelRanges();
    const std::vector<LevelRange>& table =
        player && !player->levelRanges.empty() ? player->levelRanges : builtIn;
    const LevelRange* found = nullptr;
    for (const LevelRange& row : table) {
        if (row.minLevel <= level && level <= row.maxLevel) {
            found = &row;
            break;
        }
    }
    if (!found) {
        eng::Log::Error("LevelRange for level " + std::to_string(level) + " is not found.");
        // The last row also answers for a level below the first row or in a gap between rows.
        found = &table.back();
    }
    // A cost of zero or less would keep the loop in `ApplyExpGain` running forever, so such a row
    // is never returned.
    if (!(found->exp > 0)) {
        eng::Log::Error("The level table's row for level " + std::to_string(level) +
                        " has no positive exp; the built-in cost is used.");
        return builtIn.front();
    }
    return *found;
}
