#pragma once

#include <map>
#include <string>

// The game service's identifiers of the achievements and leaderboards, by the names the game
// logs, read from the content file `game_service.json` (one object per section). A missing file,
// a missing section or an identifier that is not a text is logged with the caller's prefix and
// left out, so the caller never reports under an empty identifier.
namespace GameServiceIds {

inline constexpr const char* kFile = "game_service.json";
inline constexpr const char* kAchievements = "achievements";
inline constexpr const char* kLeaderboards = "leaderboards";

// `section` of the file; `owner` prefixes every logged error ("Achievements", "Leaderboards").
std::map<std::string, std::string> Read(const char* section, const char* owner);

}  // namespace GameServiceIds
