#pragma once

#include <functional>
#include <map>
#include <string>

namespace eng::platform {

// Achievement and leaderboard reports of the simulated game service, section "gameService" of
// the platform settings (every value optional):
//   {"gameService": {"reports": "success" | "failure", "delay": 0.2}}
// Each report is answered once, after `delay` unscaled seconds, on the main thread. A report made
// while no account is signed in fails. A successful one is recorded for the account it was made
// for: the highest progress per achievement and the highest score per leaderboard. An unknown
// "reports" value is a logged error and makes reports fail.
class GameServiceReports {
  public:
    static constexpr const char* kSection = "gameService";

    static void ReportProgress(const std::string& achievementId, double percent,
                               std::function<void(bool success)> done);
    static void ReportScore(const std::string& leaderboardId, long long score,
                            std::function<void(bool success)> done);
    static std::map<std::string, double> Progress(const std::string& account);
    static std::map<std::string, long long> Scores(const std::string& account);
    // Reports answered so far, successful or not.
    static int AnsweredCount();
    static void Reset();
};

}  // namespace eng::platform
