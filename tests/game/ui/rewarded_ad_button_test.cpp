/*
 * Runs the rewarded ad button against a simulated ad platform configured from JSON. The test
 * assembles the ad manager, creator, launcher and timer by hand, then presses the button once
 * before the ad service starts and once when an ad is ready. It follows the second ad from showing
 * to finished, checking the clock and the manager's reward counter on the way.
 */
#include <gtest/gtest.h>

#include "engine/platform/ads.hpp"
#include "engine/platform/platform.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/services/ad_manager.hpp"
#include "game/services/ads_creator.hpp"
#include "game/services/ads_launcher.hpp"
#include "game/ui/menu_buttons.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// The menu's direct ad button over the simulated SDK: the rewarded placement is shown, the game
// clock keeps running and no reward is granted, not even when the SDK rewards the view.
class RewardedAdButtonTest : public EngineTest {
  protected:
    // The ad platform, time scale and manager registration are static state that outlives the
    // test's objects, so each is reset before the base tear-down.
    void TearDown() override {
        eng::platform::Ads::Reset();
        eng::platform::Platform::Reset();
        eng::Time::SetTimeScale(1);
        ManagerSingleton<AdManager>::ClearRegistration();
        EngineTest::TearDown();
    }
};

TEST_F(RewardedAdButtonTest, ShowsTheRewardedPlacementWithoutStoppingTheClockOrRewarding) {
    // Zero delays let the ad become ready within the five frames below, and the 60 frames run
    // later outlast its 0.5 duration.
    eng::platform::Platform::Load(eng::Json::parse(
        R"({"ads": {"startDelay": 0, "loadDelay": 0, "duration": 0.5, "reward": "twice"}})"));
    auto* ad = eng::GameObject::Create("AdManager")->AddComponent<AdManager>();
    ASSERT_TRUE(ManagerSingleton<AdManager>::TryRegisterInstance(ad));
    eng::GameObject* go = eng::GameObject::Create("Ads");
    go->AddComponent<AdsCreator>();
    go->AddComponent<AdsLauncher>();
    go->AddComponent<RewardedAdTimer>();
    auto* button = eng::GameObject::Create("AdButton")->AddComponent<RewardedAdButton>();
    button->ShowAd();  // nothing is loaded yet
    Frames(1);
    EXPECT_FALSE(AdsCreator::Instance()->IsShowingAd());

    eng::Routines::Start(AdsCreator::InitializeServiceAsync());
    Frames(5);
    ASSERT_TRUE(AdsCreator::Instance()->IsAdReady(AdsCreator::AdPlacement::rewardedVideo));
    button->ShowAd();
    Frames(2);
    EXPECT_TRUE(AdsCreator::Instance()->IsShowingAd());
    EXPECT_EQ(eng::Time::timeScale(), 1);
    Frames(60);
    EXPECT_FALSE(AdsCreator::Instance()->IsShowingAd());
    EXPECT_EQ(ad->rewardedAdShowedTime, 0) << "no reward, so the rewarded cool-down is untouched";
}

}  // namespace
