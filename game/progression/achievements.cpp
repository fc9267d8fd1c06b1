/*
 * Runs the achievement service: it waits for the save, repairs and restores the record, then
 * listens for achievement events and sign-ins and sends progress to the game service. The set
 * completedAchievements remembers what is already done, so that only a new completion can trigger
 * the announcement. Each event installs a one-shot announcer, lets Handle report, and then marks
 * what is complete. Reports finish through a callback, which may run after the event has been
 * handled, so it carries its own copies of what it needs.
 */
#include "game/progression/achievements.hpp"

#include <algorithm>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/platform/game_service_reports.hpp"
#include "engine/platform/platform.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/messenger.hpp"
#include "game/foundation/social_authenticator.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/progression/achievement_rules.hpp"
#include "game/progression/game_service_ids.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/save/manager/service_manager.hpp"

namespace {
constexpr const char* kDumpSection = "achievements";
constexpr const char* kNoIdentifier = "Achievements: no game-service identifier for '";

using Rules = AchievementRules;

std::string FormatProgress(double progress) {
    std::ostringstream out;
    // Fifteen significant digits without trailing zeros: 50 prints as "50" and a third of 100 as
    // "33.3333333333333".
    out.precision(15);
    out << progress;
    return out.str();
}

std::string ReportLine(const std::string& logName, bool success, double progress) {
    std::string line = logName + Achievements::kReportLog;
    // The template must contain both placeholders; std::string::replace throws when find returns
    // npos.
    line.replace(line.find("{0}"), 3, success ? "True" : "False");
    line.replace(line.find("{1}"), 3, FormatProgress(progress));
    return line;
}

SaveManager* Saves() {
    return SaveManager::IsRegistered() ? Managers::save() : nullptr;
}
}  // namespace

Achievements::Data* Achievements::Record() {
    // The record belongs to the service manager. Null while that is not registered, so callers
    // test the result each time rather than keep it.
    return ServiceManager::IsRegistered() ? &Managers::service()->achievementsData : nullptr;
}

void Achievements::Start() {
    ReadIdentifiers();
    StateDump::Register(
        kDumpSection, [this] { return StateDumpSection(); }, this);
    SaveManager* saves = Saves();
    // With no save manager, or one that has finished loading, there is nothing to wait for.
    // Otherwise initialisation has to wait, or the rules would judge a record that is not loaded
    // yet.
    if (!saves || saves->IsReady()) {
        Initialize();
        return;
    }
    // The signal's argument is ignored: initialisation follows whatever value it carries.
    dataLoaded_ = saves->DataLoaded.Connect([this](bool) { Initialize(); });
}

void Achievements::OnDestroy() {
    // The callbacks hold a plain pointer to this object, so they must be gone before it is.
    StateDump::Unregister(kDumpSection, this);
    dataLoaded_.Disconnect();
    authentication_.Disconnect();
    notifications_.Disconnect();
}

void Achievements::ReadIdentifiers() {
    identifiers_ = GameServiceIds::Read(GameServiceIds::kAchievements, "Achievements");
}

std::string Achievements::IdentifierOf(const std::string& logName) const {
    const auto it = identifiers_.find(logName);
    return it == identifiers_.end() ? std::string() : it->second;
}

void Achievements::Initialize() {
    // Guards against a second run, which would connect the handlers again and count each event
    // twice.
    if (initialized_) return;
    initialized_ = true;
    dataLoaded_.Disconnect();
    // The order matters: counters are brought into range before flags are derived from them, the
    // owner rule reads those flags, and Mark records the result. Events are connected only after
    // that, so they meet a consistent record.
    ClampRecord();
    RestoreFromState();
    EvaluateOwner();
    Mark();
    notifications_ = Tolmek::Input::AchievementEvent().Connect(
        [this](AchievementType type, const AchievementEventArgs* args) {
            OnAchievementEvent(type, args);
        });
    if (SocialAuthenticator* auth = SocialAuthenticator::Instance())
        authentication_ = auth->AuthenticationCompleted.Connect(
            [this](bool success) { OnAuthenticationCompleted(success); });
    // Needed even when signed out, since it also raises the gold rush event. FullReport does not
    // cover this achievement.
    EvaluateGoldRush();
    if (IsSignedIn()) FullReport();
}

void Achievements::ClampRecord() {
    Data* d = Record();
    if (!d) return;
    d->thankYouElapsedSeconds = std::max(0, d->thankYouElapsedSeconds);
    // The inner std::max keeps the upper bound from falling below 0, which std::clamp does not
    // allow. With a target of 50, saved kills of 70 become 50 and -3 becomes 0.
    d->kills = std::clamp(d->kills, 0, std::max(0, killsForSoldier));
    d->collectedFood = std::clamp(d->collectedFood, 0, std::max(0, gathererFood));
    d->collectedNotFood = std::clamp(d->collectedNotFood, 0, std::max(0, cleanerNotFood));
    d->eatCount = std::clamp(d->eatCount, 0, std::max(0, gluttonEatCount));
}

// Raises flags that the loaded state already justifies and lowers none, so an achievement earned
// earlier survives a state that no longer meets its rule.
void Achievements::RestoreFromState() {
    Data* d = Record();
    if (!d) return;
    for (const auto& rule : Rules::Buildings())
        if (rule.holds(*this, true)) d->*rule.flag = true;
    if (Rules::GoldCollectionComplete()) d->goldRushState = true;
    if (d->thankYouElapsedSeconds >= ThankYouTargetSeconds()) d->thankyouState = true;
    if (Rules::Level() >= trueGamerLvl) d->trueGamerState = true;
    if (d->kills >= killsForSoldier) d->soldierState = true;
    if (d->collectedFood >= gathererFood) d->gathererState = true;
    if (d->collectedNotFood >= cleanerNotFood) d->cleanerState = true;
    if (d->eatCount >= gluttonEatCount) d->gluttonState = true;
    if (Rules::TastedAllFood(*d)) d->gourmetState = true;
    if (Rules::HoleRoomVisited(holeMask)) d->homeSweetHomeState = true;
}

void Achievements::OnAuthenticationCompleted(bool success) {
    if (!success) return;
    // Sent separately because FullReport leaves the gold rush out.
    EvaluateGoldRush();
    FullReport();
}

bool Achievements::IsSignedIn() const {
    return eng::platform::GameService::IsAuthenticated();
}

void Achievements::Report(const char* logName, double progress) {
    const std::string id = IdentifierOf(logName);
    if (id.empty()) {
        // The set makes each unknown name log its error once, although reports for it may be
        // attempted many times.
        if (missingIdentifiers_.insert(logName).second)
            eng::Log::Error(kNoIdentifier + std::string(logName) + "'; it is not reported.");
        return;
    }
    // The insertion happens only at 100 or more, and its result is true just the first time: 99
    // leaves the set alone, a first 100 is new, and a second 100 is not.
    const bool newCompletion = progress >= 100 && completedAchievements.insert(logName).second;
    // Copied because the member is reset when the event ends, while the service may answer later.
    std::shared_ptr<std::function<void()>> announcer = playReportBatchSoundOnce;
    eng::Ref<Achievements> self(this);
    const std::string name = logName;
    eng::platform::GameServiceReports::ReportProgress(
        id, progress, [self, name, progress, newCompletion, announcer](bool success) {
            eng::Log::Info(ReportLine(name, success, progress));
            // Sounds only for an accepted, new completion that came from an event, and only while
            // this object still exists.
            if (success && newCompletion && announcer && self.Get()) (*announcer)();
        });
}

// Fills the set without reporting. Achievements restored from the save or completed while signed
// out are thus known already and are not announced when a later report sends them.
void Achievements::Mark() {
    const Data* d = Record();
    if (!d) return;
    for (const auto& flag : Rules::Flags())
        if (d->*flag.flag) completedAchievements.insert(flag.logName);
    for (const auto& target : Rules::LevelTargets(*this))
        if (Rules::Level() >= target.value) completedAchievements.insert(target.logName);
    if (d->kills >= killsForSquaddie) completedAchievements.insert("achievement_squaddie");
    if (d->kills >= killsForSoldier) completedAchievements.insert("achievement_soldier");
}

void Achievements::OnAchievementEvent(AchievementType type, const AchievementEventArgs* args) {
    // Shared by all reports of one event: if three achievements complete together, the first
    // successful answer sets it and the other two stay silent.
    auto fired = std::make_shared<bool>(false);
    eng::Ref<Achievements> self(this);
    playReportBatchSoundOnce = std::make_shared<std::function<void()>>([self, fired] {
        Achievements* a = self.Get();
        if (*fired || !a) return;
        *fired = true;
        a->AchievementReported.Emit();
        Messenger<>::Broadcast(Tolmek::GameEvent::ACHIEVEMENT_REPORTED,
                               MessengerMode::DONT_REQUIRE_LISTENER);
    });
    // Handle and EvaluateOwner must run before Mark; the other way round, Mark would insert the
    // names first and no completion would look new.
    Handle(type, args);
    EvaluateOwner();
    Mark();
    // Reports made outside an event, such as the full report after sign-in, find no announcer and
    // make no sound.
    playReportBatchSoundOnce.reset();
}

eng::Json Achievements::StateDumpSection() const {
    eng::Json reported = eng::Json::object();
    const auto progress =
        eng::platform::GameServiceReports::Progress(eng::platform::GameService::PlayerId());
    // The service keys progress by identifier; this maps it back to log names and leaves out
    // achievements with no progress entry.
    for (const auto& [name, id] : identifiers_) {
        const auto it = progress.find(id);
        if (it != progress.end()) reported[name] = it->second;
    }
    // Stays null in the dump when there is no record, which sets that case apart from a record
    // full of zeros.
    eng::Json record = nullptr;
    if (const Data* d = Record()) {
        // The two flags at the end are written by hand because Flags() does not list them.
        record = {{"thankYouElapsedSeconds", d->thankYouElapsedSeconds},
                  {"kills", d->kills},
                  {"collectedFood", d->collectedFood},
                  {"collectedNotFood", d->collectedNotFood},
                  {"eatCount", d->eatCount},
                  {"tastedFood", static_cast<int>(d->tastedFood)},
                  {"trueGamerState", d->trueGamerState},
                  {"soldierState", d->soldierState}};
        for (const auto& flag : Rules::Flags())
            record[flag.logName] = d->*flag.flag;
    }
    return {{"signedIn", IsSignedIn()},
            {"record", std::move(record)},
            {"completed", completedAchievements},
            {"reported", std::move(reported)}};
}
