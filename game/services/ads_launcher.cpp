/*
 * Spreads an ad launch over frames: LaunchAd hands the show to AdsCreator and stops the clock, the
 * show's callback only records the outcome, and FinishIfShown restores the clock and reports.
 * RewardedAdTimer hears the end event, stores the time of a successful rewarded show and then
 * polls the wall clock until the cool-down has passed. Cross-promotion entries are also converted
 * to and from JSON here.
 */
#include "game/services/ads_launcher.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/platform/ads.hpp"
#include "engine/time/time.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/services/ad_manager.hpp"
#include "game/world/holes_manager.hpp"

eng::Signal<AdsLauncher::Placement>& AdsLauncher::adShowStartEvent() {
    static eng::Signal<Placement> signal;
    return signal;
}

eng::Signal<AdsLauncher::Placement, bool>& AdsLauncher::adShowEndEvent() {
    static eng::Signal<Placement, bool> signal;
    return signal;
}

bool AdsLauncher::CanLaunchAd(Placement placement) const {
    const AdsCreator* ads = AdsCreator::Instance();
    if (!ads || ads->IsShowingAd() || launching_) return false;
    // An interstitial passes even when not loaded; ShowAd then reports failure and the launch ends
    // in the usual way.
    return placement != Placement::rewardedVideo || ads->IsLoaded(placement);
}

bool AdsLauncher::IsTimeToLaunchAd(Placement placement) const {
    if (placement != Placement::rewardedVideo) return true;
    const RewardedAdTimer* timer = RewardedAdTimer::Instance();
    return timer && timer->Elapsed();
}

// With the default share of 0.5 and a maxExp of 200, the player gains 100 experience. Food and
// experience are granted independently, each only if its manager is registered.
void AdsLauncher::GrantReward() {
    if (!AdManager::IsRegistered()) return;
    const AdManager* ad = Managers::ad();
    if (HolesManager::IsRegistered())
        Managers::holes()->AddExtraFoodPoints(ad->foodForRewarded, ResourceAddedReason::RewardedAd);
    if (PlayerManager::IsRegistered())
        PlayerProgressionProcessor::ApplyExpGain(
            Managers::player()->levelingData.maxExp * ad->lvlPercForRewarded, {},
            ExperienceSource::General);
}

void AdsLauncher::LaunchAd(Placement placement, std::function<void()> endCallback) {
    AdsCreator* ads = AdsCreator::Instance();
    if (!ads || !CanLaunchAd(placement)) {
        if (endCallback) endCallback();
        return;
    }
    // Set before the start event, so a listener that launches another ad is refused.
    launching_ = true;
    placement_ = placement;
    endCallback_ = std::move(endCallback);
    adShowStartEvent().Emit(placement);
    adShowed_ = showSuccess_ = false;
    eng::Ref<AdsLauncher> self(this);
    ads->ShowAd(
        [self](bool success) {
            // Only flags are set, because this can run inside ShowAd, before the time scale has
            // been saved.
            if (AdsLauncher* l = self.Get()) l->showSuccess_ = success, l->adShowed_ = true;
        },
        placement, &AdsLauncher::GrantReward);
    savedTimeScale_ = eng::Time::timeScale();
    eng::Time::SetTimeScale(0);
    // Ends a launch that ShowAd refused straight away, without leaving the clock stopped until the
    // next Update.
    FinishIfShown();
}

void AdsLauncher::FinishIfShown() {
    if (!launching_ || !adShowed_) return;
    eng::Time::SetTimeScale(savedTimeScale_);
    launching_ = false;
    adShowEndEvent().Emit(placement_, showSuccess_);
    // Moved out before the call, so the callback can launch another ad and store a new one.
    auto callback = std::move(endCallback_);
    endCallback_ = nullptr;
    if (callback) callback();
}

void AdsLauncher::Update() {
    FinishIfShown();
}

eng::Signal<>& RewardedAdTimer::rewardedAdReadyEvent() {
    static eng::Signal<> signal;
    return signal;
}

void RewardedAdTimer::OnSingletonInitialize() {
    Evaluate();
    showEnd_ = AdsLauncher::adShowEndEvent().Connect([this](AdsLauncher::Placement p, bool ok) {
        if (p != AdsLauncher::Placement::rewardedVideo || !ok || !AdManager::IsRegistered()) return;
        Managers::ad()->rewardedAdShowedTime = eng::platform::Device::WallClockSeconds();
        // Lets Evaluate start polling again.
        elapsed_ = false;
    });
}

void RewardedAdTimer::Evaluate() {
    // Once elapsed, nothing is checked until the next successful rewarded show, so the ready event
    // is raised once per cool-down.
    if (elapsed_ || !AdManager::IsRegistered()) return;
    // The saved time is only known once progress has loaded.
    if (SaveManager::IsRegistered() && !Managers::save()->IsReady()) return;
    AdManager* ad = Managers::ad();
    const int64_t now = eng::platform::Device::WallClockSeconds();
    ad->rewardedAdShowedTime = std::clamp<int64_t>(ad->rewardedAdShowedTime, 0, now);
    // The default 15 minutes make 900 s: with a saved time of 10000, the ad is still held back at
    // 10900 and becomes ready at 10901.
    if (now > ad->rewardedAdShowedTime + static_cast<int64_t>(ad->rewardedAdFrequencyMin) * 60) {
        elapsed_ = true;
        rewardedAdReadyEvent().Emit();
    }
}

// A missing key keeps the item's present value; a wrong type throws.
void from_json(const eng::Json& j, AdManager::CrossPromoItem& item) {
    if (!j.is_object())
        throw std::invalid_argument("expected {\"gameId\": number, \"weight\": number}");
    if (auto g = j.find("gameId"); g != j.end()) {
        if (!g->is_number_integer()) throw std::invalid_argument("'gameId' must be a whole number");
        item.gameId = static_cast<AdManager::CrossPromoItem::GameId>(g->get<int>());
    }
    if (auto w = j.find("weight"); w != j.end()) {
        if (!w->is_number()) throw std::invalid_argument("'weight' must be a number");
        item.weight = w->get<float>();
    }
}

void to_json(eng::Json& j, const AdManager::CrossPromoItem& item) {
    j = {{"gameId", static_cast<int>(item.gameId)}, {"weight", item.weight}};
}
