#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/routine/task.hpp"
#include "game/foundation/singleton.hpp"
#include "game/foundation/timer.hpp"

// The global audio listener is paused while any owner holds a pause.
class AudioPauseController {
  public:
    AudioPauseController() = delete;
    static void SetPaused(const void* owner, bool paused);
    static bool IsPaused() { return !owners_.empty(); }

  private:
    static inline std::set<const void*> owners_;
};

// The game's layer over the advertising SDK. It starts the SDK once (retrying 30 s of game time
// after a failure), keeps every placement loaded (asking again every 30 s while one is not), shows
// one ad at a time with all audio muted, binds the reward to the ad id on screen so that it is
// granted at most once, and after every close saves progress with a cloud upload. Every show ends
// on its close or its display failure, whatever the placement; only a rewarded placement carries
// a reward. The application key and the unit id come from the content file `ads.json`; without a
// usable one the ads stay unavailable (logged). Offers the state-dump section "ads".
class AdsCreator : public Singleton<AdsCreator> {
  public:
    enum class AdPlacement : int32_t { interstitial = 0, rewardedVideo = 1 };
    static constexpr const char* kSettingsFile = "ads.json";
    static constexpr const char* kInitSuccess = "[Ads] initialization SUCCESS";
    static constexpr const char* kInitFail = "[Ads] initialization FAIL ";
    static constexpr const char* kLoaded = "[Ads] OnRewardedAdLoaded ";
    static constexpr const char* kLoadFailed = "[Ads] OnRewardedAdLoadFailed ";
    static constexpr const char* kNotReady =
        "[Ads] Ad {0} is not ready or an ad is already showing";
    static constexpr const char* kNoAdId =
        "[Ads] Rewarded ad has no AdId; its reward callback cannot be associated with the show.";
    static constexpr const char* kNoSettings =
        "[Ads] The advertising settings are unusable; ads are "
        "unavailable: ";
    static constexpr float kRetrySeconds = 30;

    static eng::Signal<>& RewardedAdLoaded();
    static eng::Task<void> InitializeServiceAsync();

    void Initialize();
    bool IsAdReady(AdPlacement placement) const;
    void ShowAd(std::function<void(bool)> endCallback, AdPlacement placement,
                std::function<void()> rewardCallback);
    void SetAdsAudioMuted(bool muted);
    void LoadAllAds();

    bool IsAdsPluginInitialized() const { return isAdsPluginInitialized_; }
    bool IsShowingAd() const { return isShowingAd_; }
    bool IsLoaded(AdPlacement placement) const;

    void Update() override;
    void OnDestroy() override;

  protected:
    void OnSingletonInitialize() override { Initialize(); }
    void OnSingletonDestroy() override {}

  private:
    bool ReadSettings();
    void StartSdk();
    void OnSdkInitialized(bool success, const std::string& error);
    void OnDisplayed(const std::string& adId);
    void OnRewarded(const std::string& adId);
    void OnClosed(const std::string& adId, const std::string& unitId);
    void OnDisplayFailed(const std::string& adId, const std::string& error);
    bool IgnoresReport(const std::string& adId) const;
    void EndShow(bool success, const std::string& failedAdId);
    AdPlacement PlacementOf(const std::string& unitId, bool& found) const;

    bool isInitializationAttempted_ = false;
    bool isAdsPluginInitialized_ = false;
    bool isShowingAd_ = false;
    bool usable_ = false;
    std::string appKey_;
    std::vector<AdPlacement> adPlacements_;
    std::map<AdPlacement, std::string> adPlacementToUnitId_;
    std::map<AdPlacement, bool> adLoadStates_;
    Tolmek::Timer adLoadPauseTimer_{kRetrySeconds, 0};
    std::vector<std::function<void(bool)>> initializeServiceEndCallback_;
    std::function<void(bool)> adShowCallback_;
    std::function<void()> pendingRewardCallback_;
    std::map<std::string, std::function<void()>> rewardCallbacks_;
    AdPlacement showingAdPlacement_ = AdPlacement::rewardedVideo;
    std::string showingRewardedAdId_;
};
