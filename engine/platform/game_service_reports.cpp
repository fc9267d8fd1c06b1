/*
 * Records simulated achievement and leaderboard reports in one static Records object. Both report
 * methods go through the Report template, which fixes the account and outcome at the call and
 * updates the table when the delay has passed. The query methods return copies, so callers cannot
 * alter the records.
 */
#include "engine/platform/game_service_reports.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"

namespace eng::platform {
namespace {

// Both tables are keyed by account, then by achievement or leaderboard id.
struct Records {
    std::map<std::string, std::map<std::string, double>> progress;
    std::map<std::string, std::map<std::string, long long>> scores;
    int answered = 0;
};

Records& R() {
    static Records r;
    return r;
}

// The outcome the settings ask for; an unknown one is logged each time and fails.
bool ReportsSucceed() {
    const std::string choice =
        Platform::Setting<std::string>(GameServiceReports::kSection, "reports", "success");
    if (choice == "success") return true;
    if (choice != "failure")
        Log::Error("Platform settings: unknown game-service reports value '" + choice +
                   "'; reports fail.");
    return false;
}

template <class V>
void Report(std::map<std::string, std::map<std::string, V>>& table, const std::string& id, V value,
            std::function<void(bool)> done) {
    // Taken at the call, so a sign-out or a change of account before the answer does not credit
    // someone else.
    const std::string account = GameService::IsAuthenticated() ? GameService::PlayerId() : "";
    // Without an account the setting is not read, so an unknown value is logged only for signed-in
    // reports.
    const bool ok = !account.empty() && ReportsSucceed();
    const float delay =
        std::max(0.0f, Platform::Setting(GameServiceReports::kSection, "delay", 0.2f));
    // The table may be captured by reference because it lives in the static Records; Reset assigns
    // over that object, so the address stays good.
    Platform::After(delay, [&table, ok, account, id, value, done = std::move(done)] {
        // Counted before the callback, so a handler's AnsweredCount includes its own report.
        ++R().answered;
        if (ok) {
            auto& row = table[account];
            auto it = row.find(id);
            // The first value is stored whatever it is; after that only a higher one replaces it,
            // so 40 followed by 25 stays 40.
            if (it == row.end() || it->second < value) row[id] = value;
        }
        if (done) done(ok);
    });
}

}  // namespace

void GameServiceReports::ReportProgress(const std::string& achievementId, double percent,
                                        std::function<void(bool)> done) {
    Report(R().progress, achievementId, percent, std::move(done));
}

void GameServiceReports::ReportScore(const std::string& leaderboardId, long long score,
                                     std::function<void(bool)> done) {
    Report(R().scores, leaderboardId, score, std::move(done));
}

std::map<std::string, double> GameServiceReports::Progress(const std::string& account) {
    // Uses find, since operator[] would add an empty row for an unknown account.
    auto it = R().progress.find(account);
    return it == R().progress.end() ? std::map<std::string, double>{} : it->second;
}

std::map<std::string, long long> GameServiceReports::Scores(const std::string& account) {
    auto it = R().scores.find(account);
    return it == R().scores.end() ? std::map<std::string, long long>{} : it->second;
}

int GameServiceReports::AnsweredCount() {
    return R().answered;
}

void GameServiceReports::Reset() {
    R() = Records{};
}

}  // namespace eng::platform
