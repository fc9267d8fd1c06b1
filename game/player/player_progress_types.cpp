/*
 * Turns an authored JSON level table into `LevelRange` rows, checking one row at a time and
 * handing the result over only when the whole table has passed.
 */
#include "game/player/player_progress_types.hpp"

#include <cmath>
#include <string>

bool ReadLevelRanges(const eng::Json& j, std::vector<LevelRange>& out, std::string& error) {
    if (!j.is_array()) return error = "expected a list of level ranges", false;
    if (j.empty()) return error = "the level table is empty; the previous table is kept", false;
    std::vector<LevelRange> rows;
    rows.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const eng::Json& row = j[i];
        const std::string where = "level range " + std::to_string(i);
        // Presence is tested before type because a constant JSON object must not be indexed with a
        // missing key. A level written as 5.0 is not a whole number here and is refused.
        if (!row.is_object() || !row.contains("exp") || !row["exp"].is_number() ||
            !row.contains("minLevel") || !row["minLevel"].is_number_integer() ||
            !row.contains("maxLevel") || !row["maxLevel"].is_number_integer())
            return error = where + " needs a number exp and whole minLevel and maxLevel", false;
        LevelRange r{row["exp"].get<float>(), row["minLevel"].get<int32_t>(),
                     row["maxLevel"].get<int32_t>()};
        // The negated comparison also refuses NaN. A number such as 1e39 is valid JSON but turns
        // infinite as a float, which `isfinite` catches.
        if (!(r.exp > 0) || !std::isfinite(r.exp))
            return error = where + " has exp " + row["exp"].dump() +
                           "; every level must cost a positive exp that a float holds; the "
                           "previous table is kept",
                   false;
        rows.push_back(r);
    }
    out = std::move(rows);
    return true;
}
