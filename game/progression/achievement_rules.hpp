#pragma once

#include <functional>
#include <vector>

#include "game/save/json/modules/saved_records.hpp"

class Achievements;

// The completion rules of the achievements over the saved record and the game state; reads
// only. Neutral answers (not complete, level 0) while a manager they read is not registered.
class AchievementRules {
  public:
    using Data = Tolmek::SaveSystem::Modules::AchievementsData;

    // One of the seven building achievements; `restoring` is true when flags are rebuilt from a
    // loaded game rather than after an upgrade.
    struct Building {
        const char* logName;
        bool Data::*flag;
        std::function<bool(const Achievements&, bool restoring)> holds;
    };
    struct Flag {
        const char* logName;
        bool Data::*flag;
    };
    struct Target {
        const char* logName;
        int value;
    };

    static const std::vector<Building>& Buildings();
    // The achievements complete exactly when their flag is set.
    static const std::vector<Flag>& Flags();
    static std::vector<Target> LevelTargets(const Achievements& a);

    static int FoodMask();
    static int Level();
    static bool GoldCollectionComplete();
    static double GoldProgress();
    static bool HoleRoomVisited(int holeMask);
    static bool TastedAllFood(const Data& d);
    static double LevelProgress(int target);
    static bool OwnerRuleHolds(const Achievements& a, const Data& d);
};
