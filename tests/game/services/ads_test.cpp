/*
 * Runs the advertising layer against a simulated platform. Start loads a platform description,
 * registers an AdManager, puts the ad components on one object and waits for an interstitial to be
 * ready; the show test then launches one and watches the clock, the audio and the manager's saved
 * time. The cool-down test builds its own manager and timer instead, and moves the device clock by
 * loading the platform again with an offset.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_listener.hpp"
#include "engine/platform/ads.hpp"
#include "engine/platform/platform.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/services/ad_manager.hpp"
#include "game/services/ads_creator.hpp"
#include "game/services/ads_launcher.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using Placement = AdsCreator::AdPlacement;

// The advertising layer over the content's ads.json and the simulated SDK, with no save manager.
class AdsTest : public EngineTest {
  protected:
    // An ASSERT that fails here returns from this helper, not from the test that called it.
    void Start(const char* platform) {
        eng::platform::Platform::Load(eng::Json::parse(platform));
        ad = eng::GameObject::Create("AdManager")->AddComponent<AdManager>();
        ASSERT_TRUE(ManagerSingleton<AdManager>::TryRegisterInstance(ad));
        eng::GameObject* go = eng::GameObject::Create("Ads");
        go->AddComponent<AdsCreator>();
        go->AddComponent<AdsLauncher>();
        go->AddComponent<RewardedAdTimer>();
        Frames(1);
        eng::Routines::Start(AdsCreator::InitializeServiceAsync());
        Frames(5);
        ASSERT_TRUE(AdsCreator::Instance()->IsAdReady(Placement::interstitial));
    }
    // A running ad stops the clock, and the registration is static, so both are put back for the
    // next test.
    void TearDown() override {
        eng::platform::Ads::Reset();
        eng::platform::Platform::Reset();
        eng::Time::SetTimeScale(1);
        ManagerSingleton<AdManager>::ClearRegistration();
        EngineTest::TearDown();
    }
    AdManager* ad = nullptr;
};

// With both delays at zero the interstitial is ready within the five frames that Start waits.
constexpr const char* kQuickAds =
    R"({"ads": {"startDelay": 0, "loadDelay": 0, "duration": 0.5, "reward": "twice"}})";

TEST_F(AdsTest, AShowOfAnotherPlacementEndsOnItsCloseWithoutAReward) {
    Start(kQuickAds);
    bool ended = false;
    AdsLauncher::Instance()->LaunchAd(Placement::interstitial, [&] { ended = true; });
    Frames(2);
    EXPECT_TRUE(AdsCreator::Instance()->IsShowingAd());
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_TRUE(eng::AudioListener::pause());
    // Sixty frames are one second, twice the ad's 0.5 duration; the ad has to run out although the
    // time scale is 0.
    Frames(60);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(AdsCreator::Instance()->IsShowingAd());
    EXPECT_EQ(eng::Time::timeScale(), 1) << "the clock runs again";
    EXPECT_FALSE(eng::AudioListener::pause()) << "the audio runs again";
    EXPECT_EQ(ad->rewardedAdShowedTime, 0) << "the rewarded cool-down is untouched";
}

// The 901-second offset lands just past fifteen minutes. A time saved now has not elapsed at first
// but has by then, one from 16 minutes ago has elapsed at once, and one ten days ahead is pulled
// back to now, so it behaves like the first.
TEST_F(AdsTest, TheCoolDownReadsAFutureSavedTimeAsNowAndANegativeOneAsZero) {
    // Marks the row that saves -1 itself; it is not added to the clock.
    constexpr int64_t kNegative = INT64_MIN;
    struct Case {
        int64_t shownFromNow;  // seconds from the device clock; kNegative: -1 is saved
        bool elapsedNow, elapsedFifteenMinutesOn;
    } cases[] = {{0, false, true},
                 {-16 * 60, true, true},
                 {10 * 86400, false, true},
                 {kNegative, true, true}};
    for (const Case& c : cases) {
        auto* m = eng::GameObject::Create("AdManager")->AddComponent<AdManager>();
        ManagerSingleton<AdManager>::ClearRegistration();
        ASSERT_TRUE(ManagerSingleton<AdManager>::TryRegisterInstance(m));
        eng::platform::Platform::Load(eng::Json::object());
        const int64_t now = eng::platform::Device::WallClockSeconds();
        m->rewardedAdShowedTime = c.shownFromNow == kNegative ? -1 : now + c.shownFromNow;
        auto* timer = eng::GameObject::Create("Timer")->AddComponent<RewardedAdTimer>();
        Frames(2);
        EXPECT_EQ(timer->Elapsed(), c.elapsedNow) << c.shownFromNow;
        EXPECT_GE(m->rewardedAdShowedTime, 0);
        // The extra second allows for the clock ticking over after now was read.
        EXPECT_LE(m->rewardedAdShowedTime, now + 1) << "a saved time after now is taken as now";
        eng::platform::Platform::Load(eng::Json{{"device", {{"clockOffset", 901}}}});
        Frames(2);
        EXPECT_EQ(timer->Elapsed(), c.elapsedFifteenMinutesOn) << c.shownFromNow;
        eng::Object::Destroy(timer->gameObject());
        eng::Object::Destroy(m->gameObject());
        Frames(1);
    }
}

}  // namespace
