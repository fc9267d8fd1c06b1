#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "game/foundation/game_events.hpp"
#include "game/save/json/modules/saved_records.hpp"

// The game's achievements: turns the achievement notifications into the local flags and counters
// of the service manager's saved record (flags only rise, counters stay within their caps),
// decides which of the 28 achievements are complete and, while the player is signed in, reports
// their progress to the game service. After loading it restores the flags that follow from the
// game state; after every successful sign-in it sends the full report. `AchievementReported`
// (also broadcast as "AchievementReported") is raised at most once per notification, when one of
// its reports comes back successful and newly completed an achievement. Every answer logs
// "<name> state:{0}, progress:{1} " with the outcome and the progress. The game-service
// identifiers come from the content file `game_service.json`; an achievement without one is
// logged once and never reported. Registers the snapshot section "achievements".
class Achievements : public eng::Component {
  public:
    using Data = Tolmek::SaveSystem::Modules::AchievementsData;
    static constexpr const char* kReportLog = " state:{0}, progress:{1} ";

    // Authored.
    int m_hoursToThankYou = 8;
    int apartmentMask = 126984;
    int holeMask = 238;
    int newbieLvl = 5;
    int experiencedLvl = 20;
    int oldTimerLvl = 50;
    int realMouseLvl = 75;
    int trueGamerLvl = 100;
    int killsForSquaddie = 5;
    int killsForSoldier = 15;
    int gathererFood = 1500;
    int cleanerNotFood = 300;
    int gluttonEatCount = 300;

    eng::Signal<> AchievementReported;
    eng::Signal<> GoldRushAchieveEvent;

    int HoursToThankYou() const { return m_hoursToThankYou; }
    int ThankYouTargetSeconds() const { return m_hoursToThankYou * 3600; }
    bool IsInitialized() const { return initialized_; }
    const std::set<std::string>& CompletedAchievements() const { return completedAchievements; }
    // The game-service identifier of a log name ("achievement_genes"), empty when none is set.
    std::string IdentifierOf(const std::string& logName) const;

    void OnAchievementEvent(AchievementType type, const AchievementEventArgs* args);

    void Start() override;
    void OnDestroy() override;

    // The saved record, or none while no service manager is registered.
    static Data* Record();

    eng::Json StateDumpSection() const;

  private:
    void Initialize();
    void ClampRecord();
    void Handle(AchievementType type, const AchievementEventArgs* args);
    void SetAndReport(const char* logName, bool& flag);
    void EvaluateGoldRush();
    void EvaluateThankYou();
    void EvaluateBuildings();
    void EvaluateHome();
    void EvaluateLevels();
    void EvaluateKills();
    void OnCollected(const ItemAchievementEventArgs* item);
    void EvaluateCollections();
    void OnEaten(const ItemAchievementEventArgs* item);
    void EvaluateGlutton();
    void EvaluateOwner();
    static int Clamped(int value, int add, int cap);
    void OnAuthenticationCompleted(bool success);
    void ReadIdentifiers();
    void RestoreFromState();
    void FullReport();
    void Mark();
    bool IsSignedIn() const;
    // Sends one report; the answer logs its line and may run the captured announcer.
    void Report(const char* logName, double progress);
    void ReportFlag(const char* logName, bool flag) {
        if (flag && IsSignedIn()) Report(logName, 100);
    }

    std::set<std::string> completedAchievements;
    std::shared_ptr<std::function<void()>> playReportBatchSoundOnce;
    std::map<std::string, std::string> identifiers_;
    std::set<std::string> missingIdentifiers_;
    eng::Connection dataLoaded_;
    eng::Connection authentication_;
    eng::Connection notifications_;
    bool initialized_ = false;
};
