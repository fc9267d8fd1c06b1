#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/signal.hpp"
#include "game/foundation/singleton.hpp"
#include "game/services/ads_creator.hpp"

// The one entry for showing an ad. A launch stops the game clock (remembering its scale), shows
// the ad with the reward (extra food points and a share of the level's experience), and once the
// show has ended restores the clock, raises adShowEndEvent and calls the caller back. A launch
// that cannot run calls the caller back at once and changes nothing.
class AdsLauncher : public Singleton<AdsLauncher> {
  public:
    using Placement = AdsCreator::AdPlacement;
    static eng::Signal<Placement>& adShowStartEvent();
    static eng::Signal<Placement, bool>& adShowEndEvent();

    bool CanLaunchAd(Placement placement) const;
    bool IsTimeToLaunchAd(Placement placement) const;
    void LaunchAd(Placement placement, std::function<void()> endCallback);
    bool IsLaunching() const { return launching_; }
    // Grants the rewarded ad's reward now.
    static void GrantReward();

    void Update() override;

  protected:
    void OnSingletonInitialize() override {}
    void OnSingletonDestroy() override {}

  private:
    void FinishIfShown();
    bool launching_ = false, adShowed_ = false, showSuccess_ = false;
    float savedTimeScale_ = 1;
    Placement placement_ = Placement::rewardedVideo;
    std::function<void()> endCallback_;
};

// Whether a rewarded ad may be offered: once the wall clock is past the last rewarded ad's end
// plus the cool-down. A saved time later than now (a clock moved back, a damaged save) counts as
// now, and a negative one as 0. It is first evaluated once progress has loaded. A successful
// rewarded show restarts the cool-down.
class RewardedAdTimer : public Singleton<RewardedAdTimer> {
  public:
    static eng::Signal<>& rewardedAdReadyEvent();
    bool Elapsed() const { return elapsed_; }
    void Update() override { Evaluate(); }

  protected:
    void OnSingletonInitialize() override;
    void OnSingletonDestroy() override { showEnd_.Disconnect(); }

  private:
    void Evaluate();
    bool elapsed_ = false;
    eng::Connection showEnd_;
};
