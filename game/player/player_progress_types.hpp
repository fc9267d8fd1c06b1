#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/field_traits.hpp"
#include "game/kinds/world_kinds.hpp"
#include "game/save/json/modules/saved_records.hpp"

// The player's leveling record as the rest of the game names it.
using LevelingData = Tolmek::SaveSystem::Modules::LevelingData;

// Where an experience gain came from; only quest rewards are scaled and rounded differently.
enum class ExperienceSource : int32_t { General = 0, Cheat = 1, Quest = 2 };

// One authored row of the level table: the experience that completes any level from `minLevel`
// to `maxLevel` inclusive.
struct LevelRange {
    float exp = 0;
    int32_t minLevel = 0;
    int32_t maxLevel = 0;
    bool operator==(const LevelRange&) const = default;
};

inline void to_json(eng::Json& j, const LevelRange& r) {
    j = eng::Json{{"exp", r.exp}, {"minLevel", r.minLevel}, {"maxLevel", r.maxLevel}};
}

// Reads an authored level table. A table the level loop could not finish with is refused: it
// must hold at least one row, and every row a positive `exp`. On refusal `error` names the first
// offending row and `out` is left untouched.
bool ReadLevelRanges(const eng::Json& j, std::vector<LevelRange>& out, std::string& error);

struct LocationChangedArgs {
    LocationType PrevLocation;
    LocationType CurLocation;
};

struct LevelChangedArgs {
    int PrevLevel = 0;
    int CurLevel = 0;
    ExperienceSource Source = ExperienceSource::General;
};

struct XpGainedEventArgs {
    float XpAmount = 0;
    ExperienceSource Source = ExperienceSource::General;
};

// An authored starting record: `curLevel`, `curExp` and `maxExp`, each optional.
namespace Tolmek::SaveSystem::Modules {
inline void to_json(eng::Json& j, const LevelingData& d) {
    j = eng::Json{{"curLevel", d.curLevel}, {"curExp", d.curExp}, {"maxExp", d.maxExp}};
}
inline void from_json(const eng::Json& j, LevelingData& d) {
    d.curLevel = j.value("curLevel", 1);
    d.curExp = j.value("curExp", 0.0f);
    d.maxExp = j.value("maxExp", 0.0f);
}
}  // namespace Tolmek::SaveSystem::Modules
