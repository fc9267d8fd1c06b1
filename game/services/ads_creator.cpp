/*
 * Drives the advertising SDK through its callbacks: settings are read, the SDK starts, the
 * configured placements load, and a show runs from ShowAd to EndShow. One timer serves both kinds
 * of retry, with Update restarting the SDK until it is initialized and asking for loads
 * afterwards. The SDK callbacks hold an eng::Ref and check it before touching the component. A
 * reward waits in pendingRewardCallback_ until the ad is displayed, moves to rewardCallbacks_
 * under the ad's id, and leaves the map when the reward is reported.
 */
#include "game/services/ads_creator.hpp"

#include <memory>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/ads.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/content.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/services/ad_manager.hpp"
#include "game/services/ads_launcher.hpp"
#include "game/services/music_player.hpp"

namespace {

using eng::platform::Ads;
constexpr const char* kDumpSection = "ads";

// These names are also the keys looked up in 'unitIds', so changing one here changes the settings
// format.
const char* PlacementName(AdsCreator::AdPlacement p) {
    return p == AdsCreator::AdPlacement::rewardedVideo ? "rewardedVideo" : "interstitial";
}

void SaveWithCloud() {
    if (SaveManager::IsRegistered()) Managers::save()->SaveMain(true, false);
}

}  // namespace

// Owners form a set, so pausing twice needs only one release, while two owners must both release
// before sound returns. A null owner is ignored.
void AudioPauseController::SetPaused(const void* owner, bool paused) {
    if (!owner) return;
    if (paused) {
        owners_.insert(owner);
    } else {
        owners_.erase(owner);
    }
    eng::AudioListener::SetPause(!owners_.empty());
}

eng::Signal<>& AdsCreator::RewardedAdLoaded() {
    static eng::Signal<> signal;
    return signal;
}

bool AdsCreator::ReadSettings() {
    eng::Json doc;
    std::string err;
    if (!eng::Content::ReadJson(kSettingsFile, doc, err)) {
        eng::Log::Error(std::string(kNoSettings) + err);
        return false;
    }
    const auto key = doc.find("appKey");
    const auto units = doc.find("unitIds");
    if (key == doc.end() || !key->is_string() || key->get<std::string>().empty() ||
        units == doc.end() || !units->is_object()) {
        eng::Log::Error(std::string(kNoSettings) + kSettingsFile +
                        " needs a string 'appKey' and an object 'unitIds'");
        return false;
    }
    appKey_ = key->get<std::string>();
    for (AdPlacement p : {AdPlacement::interstitial, AdPlacement::rewardedVideo}) {
        const auto u = units->find(PlacementName(p));
        // A placement without a usable unit id is skipped and the rest of the settings still
        // count. It then never gets loaded, and IsAdReady stays false for it.
        if (u == units->end() || !u->is_string() || u->get<std::string>().empty()) continue;
        adPlacements_.push_back(p);
        adPlacementToUnitId_[p] = u->get<std::string>();
    }
    return true;
}

void AdsCreator::Initialize() {
    // Both the singleton hook and InitializeServiceAsync come through here; a second pass would
    // add the placements to the list again.
    if (isInitializationAttempted_) return;
    isInitializationAttempted_ = true;
    adLoadPauseTimer_ = Tolmek::Timer(kRetrySeconds, 0);
    usable_ = ReadSettings();
    for (AdPlacement p : adPlacements_)
        adLoadStates_[p] = false;
    StateDump::Register(
        kDumpSection,
        [this] {
            return eng::Json{{"initialized", isAdsPluginInitialized_},
                             {"rewardedLoaded", IsLoaded(AdPlacement::rewardedVideo)},
                             {"showing", isShowingAd_},
                             {"boundRewards", rewardCallbacks_.size()},
                             {"retryIn", adLoadPauseTimer_.TimeLeft()},
                             {"audioPaused", AudioPauseController::IsPaused()},
                             {"musicMuted", MusicController::IsAdsMuted()},
                             {"timerElapsed",
                              RewardedAdTimer::Exists() && RewardedAdTimer::Instance()->Elapsed()},
                             {"rewardedAdShowedTime",
                              AdManager::IsRegistered() ? Managers::ad()->rewardedAdShowedTime : 0},
                             {"timeScale", eng::Time::timeScale()}};
        },
        this);
}

// Waits for one start attempt to end, whether it succeeds or fails, so callers must check
// IsAdsPluginInitialized afterwards. It returns at once when there is no instance, the settings
// are unusable or the SDK is already running.
eng::Task<void> AdsCreator::InitializeServiceAsync() {
    AdsCreator* self = Instance();
    if (!self) co_return;
    self->Initialize();
    if (self->isAdsPluginInitialized_ || !self->usable_) co_return;
    // Shared between the coroutine and the stored callback, so the flag outlives whichever of them
    // goes first.
    auto ended = std::make_shared<bool>(false);
    self->initializeServiceEndCallback_.push_back([ended](bool) { *ended = true; });
    self->StartSdk();
    co_await eng::WaitUntil([ended] { return *ended; });
}

void AdsCreator::StartSdk() {
    eng::Ref<AdsCreator> self(this);
    Ads::Start(
        appKey_,
        [self] {
            if (AdsCreator* a = self.Get()) a->OnSdkInitialized(true, {});
        },
        [self](const std::string& error) {
            if (AdsCreator* a = self.Get()) a->OnSdkInitialized(false, error);
        });
}

void AdsCreator::OnSdkInitialized(bool success, const std::string& error) {
    if (success) {
        eng::Log::Info(kInitSuccess);
        isAdsPluginInitialized_ = true;
    } else {
        eng::Log::Info(std::string(kInitFail) + error);
        // Once this runs out, Update calls StartSdk again.
        adLoadPauseTimer_.Restart(kRetrySeconds);
        isAdsPluginInitialized_ = false;
    }
    // The list is emptied before the calls, so a callback that adds a new waiter neither disturbs
    // this loop nor gets called in it.
    auto callbacks = std::move(initializeServiceEndCallback_);
    initializeServiceEndCallback_.clear();
    for (auto& cb : callbacks)
        cb(success);
    if (success) LoadAllAds();
}

// Requests only the placements not marked as loaded. The timer restarts even when all of them are,
// so Update repeats this check every kRetrySeconds.
void AdsCreator::LoadAllAds() {
    eng::Ref<AdsCreator> self(this);
    for (AdPlacement p : adPlacements_) {
        if (adLoadStates_[p]) continue;
        Ads::Load(
            adPlacementToUnitId_[p],
            [self](const std::string& unit) {
                AdsCreator* a = self.Get();
                bool found = false;
                // When the component is gone, found stays false and the return below comes before
                // a is used.
                const AdPlacement placement = a ? a->PlacementOf(unit, found) : AdPlacement{};
                if (!found) return;
                eng::Log::Info(std::string(kLoaded) + unit);
                a->adLoadStates_[placement] = true;
                RewardedAdLoaded().Emit();
            },
            [self](const std::string& unit, const std::string& error) {
                AdsCreator* a = self.Get();
                bool found = false;
                const AdPlacement placement = a ? a->PlacementOf(unit, found) : AdPlacement{};
                if (!found) return;
                eng::Log::Info(std::string(kLoadFailed) + error + ", " + unit);
                a->adLoadStates_[placement] = false;
                // Counts the full wait from the failure: a load asked for at 0 s that fails at 10
                // s is tried again at 40 s, not at 30 s.
                a->adLoadPauseTimer_.Restart(kRetrySeconds);
            });
    }
    adLoadPauseTimer_.Restart(kRetrySeconds);
}

// The value returned with found set to false is only a filler, so callers must test found first.
AdsCreator::AdPlacement AdsCreator::PlacementOf(const std::string& unitId, bool& found) const {
    for (const auto& [p, unit] : adPlacementToUnitId_)
        if (unit == unitId) return found = true, p;
    found = false;
    return AdPlacement::rewardedVideo;
}

// An expired timer means idle, so the retry fires only on the tick that runs it out. After
// StartSdk the timer stays expired until the SDK reports, which prevents a second start in
// between; LoadAllAds restarts it itself.
void AdsCreator::Update() {
    if (!usable_ || adLoadPauseTimer_.Expired()) return;
    adLoadPauseTimer_.Tick(eng::Time::deltaTime());
    if (!adLoadPauseTimer_.Expired()) return;
    if (isAdsPluginInitialized_) {
        LoadAllAds();
    } else {
        StartSdk();
    }
}

bool AdsCreator::IsLoaded(AdPlacement placement) const {
    const auto it = adLoadStates_.find(placement);
    return it != adLoadStates_.end() && it->second;
}

// Needs both the load recorded here and the SDK's present answer for the unit. IsLoaded alone
// tells only what the last report said.
bool AdsCreator::IsAdReady(AdPlacement placement) const {
    const auto unit = adPlacementToUnitId_.find(placement);
    return IsLoaded(placement) && unit != adPlacementToUnitId_.end() && Ads::IsReady(unit->second);
}

// A refused show calls endCallback with false before returning; otherwise the callback is kept
// until EndShow. A reward passed with an interstitial is dropped.
void AdsCreator::ShowAd(std::function<void(bool)> endCallback, AdPlacement placement,
                        std::function<void()> rewardCallback) {
    if (isShowingAd_ || !IsAdReady(placement)) {
        std::string text = kNotReady;
        // The text must keep its {0} marker, since replace throws when find returns npos.
        text.replace(text.find("{0}"), 3, PlacementName(placement));
        eng::Log::Info(text);
        if (endCallback) endCallback(false);
        return;
    }
    adShowCallback_ = std::move(endCallback);
    pendingRewardCallback_ =
        placement == AdPlacement::rewardedVideo ? std::move(rewardCallback) : nullptr;
    showingAdPlacement_ = placement;
    showingRewardedAdId_.clear();
    // The show's state is complete before Ads::Show is called, because a close or failure report
    // is ignored while this flag is false.
    isShowingAd_ = true;
    SetAdsAudioMuted(true);
    eng::Ref<AdsCreator> self(this);
    Ads::ShowReports reports;
    reports.displayed = [self](const std::string& id) {
        if (AdsCreator* a = self.Get()) a->OnDisplayed(id);
    };
    reports.rewarded = [self](const std::string& id) {
        if (AdsCreator* a = self.Get()) a->OnRewarded(id);
    };
    reports.closed = [self](const std::string& id, const std::string& unit) {
        if (AdsCreator* a = self.Get()) a->OnClosed(id, unit);
    };
    reports.displayFailed = [self](const std::string& id, const std::string& error) {
        if (AdsCreator* a = self.Get()) a->OnDisplayFailed(id, error);
    };
    Ads::Show(adPlacementToUnitId_[placement], std::move(reports));
}

// The ad's id is first known here, so this is where the waiting reward is bound to it. With an
// empty id the reward is dropped and an error is logged.
void AdsCreator::OnDisplayed(const std::string& adId) {
    showingRewardedAdId_ = adId;
    if (!pendingRewardCallback_) return;
    if (adId.empty()) {
        eng::Log::Error(kNoAdId);
    } else {
        rewardCallbacks_[adId] = std::move(pendingRewardCallback_);
    }
    pendingRewardCallback_ = nullptr;
}

void AdsCreator::OnRewarded(const std::string& adId) {
    const auto it = adId.empty() ? rewardCallbacks_.end() : rewardCallbacks_.find(adId);
    if (it == rewardCallbacks_.end()) return;
    // Taken out of the map before it runs, so a repeated report for the same id finds nothing to
    // grant.
    auto reward = std::move(it->second);
    rewardCallbacks_.erase(it);
    if (reward) reward();
    // A reward after the close missed that save.
    if (!isShowingAd_) SaveWithCloud();
}

// Filters reports that do not belong to the current show. With "a1" on screen a report for "a2" is
// ignored, but if either id is empty they cannot be compared and the report is accepted.
bool AdsCreator::IgnoresReport(const std::string& adId) const {
    if (!isShowingAd_) return true;
    return !adId.empty() && !showingRewardedAdId_.empty() && adId != showingRewardedAdId_;
}

void AdsCreator::OnClosed(const std::string& adId, const std::string&) {
    if (IgnoresReport(adId)) return;
    // The empty id leaves a bound reward in the map, because its report may still come after the
    // close. The end callback runs inside this call, so what it changes is part of the save that
    // follows.
    EndShow(true, {});
    SaveWithCloud();
    // LoadAllAds skips placements marked as loaded, so the mark has to go first.
    adLoadStates_[showingAdPlacement_] = false;
    LoadAllAds();
}

void AdsCreator::OnDisplayFailed(const std::string& adId, const std::string&) {
    if (IgnoresReport(adId)) return;
    // A failed show loses its bound reward. The id noted at display is preferred, and the report's
    // own id serves when none was noted.
    EndShow(false, showingRewardedAdId_.empty() ? adId : showingRewardedAdId_);
    adLoadStates_[showingAdPlacement_] = false;
    LoadAllAds();
}

void AdsCreator::EndShow(bool success, const std::string& failedAdId) {
    SetAdsAudioMuted(false);
    // failedAdId may refer to showingRewardedAdId_ itself, so the erase must come before that
    // string is cleared below.
    if (!failedAdId.empty()) rewardCallbacks_.erase(failedAdId);
    // Moved out and called last, so the callback sees the show as finished and nothing it stores
    // is wiped here.
    auto callback = std::move(adShowCallback_);
    adShowCallback_ = nullptr;
    pendingRewardCallback_ = nullptr;
    showingRewardedAdId_.clear();
    isShowingAd_ = false;
    if (callback) callback(success);
}

void AdsCreator::SetAdsAudioMuted(bool muted) {
    AudioPauseController::SetPaused(this, muted);
    MusicController::SetAdsMuted(muted);
}

void AdsCreator::OnDestroy() {
    // The pause owners are static and outlive this component; without the release its pointer
    // would keep the listener paused.
    SetAdsAudioMuted(false);
    pendingRewardCallback_ = nullptr;
    rewardCallbacks_.clear();
    StateDump::Unregister(kDumpSection, this);
    Singleton<AdsCreator>::OnDestroy();
}
