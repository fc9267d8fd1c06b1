/*
 * Runs two kinds of connection check against a simulated network and inspects what they leave
 * behind. Each test loads a network description into the platform, starts a check and then steps
 * frames, since the answer arrives through a callback some frames later. The two-probe check is
 * observed through its answer, two static probe times and a check event, while the single probe is
 * observed through its answer and the absence of that event.
 */
#include "game/foundation/utils/internet_utils.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/platform.hpp"
#include "tests/support/engine_fixture.hpp"

using Tolmek::InternetUtils;

class InternetUtilsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // These times are static and outlive a test, so -1 keeps an earlier result from passing as
        // a fresh measurement.
        InternetUtils::LastFirstProbeTime = InternetUtils::LastSecondProbeTime = -1;
        checked = InternetUtils::InternetConnectionChecked().Connect([this] { ++events; });
    }
    void Network(eng::Json network) { eng::platform::Platform::Load({{"network", network}}); }
    // Runs the check frame by frame; returns the answer and the frames it took.
    std::pair<std::optional<bool>, int> Check(int maxFrames = 1000) {
        std::optional<bool> answer;
        InternetUtils::CheckConnection([&](bool online) { answer = online; });
        int frames = 0;
        // The frame limit keeps a check that never answers from hanging the run; the optional then
        // stays empty and the callers' has_value assertions fail.
        while (!answer && frames < maxFrames) {
            Frames(1);
            ++frames;
        }
        return {answer, frames};
    }
    int events = 0;
    eng::Connection checked;
};

TEST_F(InternetUtilsTest, BothProbesAnsweringMeansOnline) {
    Network({{"online", true}, {"delay", 0.2}});
    auto [answer, frames] = Check();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(*answer);
    EXPECT_GT(frames, 2);  // answered over frames, not within the call
    // One and a half frames of 1/60 s are allowed, so 0.2 s may be recorded as 0.175 to 0.225.
    EXPECT_NEAR(InternetUtils::LastFirstProbeTime, 0.2f, 1.5f / 60);
    EXPECT_NEAR(InternetUtils::LastSecondProbeTime, 0.2f, 1.5f / 60);
    EXPECT_EQ(events, 1);
}

TEST_F(InternetUtilsTest, FailuresSetBothProbeTimesToTheLatestAttempt) {
    struct Case {
        eng::Json network;
        float expectedTime;  // both probe times
    } cases[] = {
        {{{"online", false}, {"delay", 0.5}}, 0.5f},
        {{{"online", true}, {"delay", 10.0}}, InternetUtils::kShortTimeoutSeconds},  // time-out
        {{{"delay", 0.3}, {"unreachable", {InternetUtils::kSecondProbeAddress}}}, 0.3f},
        {{{"delay", 0.1}, {"status", 503}}, 0.1f},
    };
    for (const auto& c : cases) {
        // The subscription from SetUp lasts for the whole test, so the count restarts for each
        // case.
        events = 0;
        Network(c.network);
        auto [answer, frames] = Check();
        ASSERT_TRUE(answer.has_value()) << c.network.dump();
        EXPECT_FALSE(*answer) << c.network.dump();
        EXPECT_NEAR(InternetUtils::LastFirstProbeTime, c.expectedTime, 1.5f / 60)
            << c.network.dump();
        // Exact equality, unlike the tolerance above: a failure writes one value to both fields,
        // even when only the second address is unreachable.
        EXPECT_EQ(InternetUtils::LastFirstProbeTime, InternetUtils::LastSecondProbeTime);
        EXPECT_EQ(events, 1);
    }
}

TEST_F(InternetUtilsTest, SingleProbeCountsServerErrorsAsOnline) {
    // Status 500 still counts as online here, whereas 503 fails the two-probe check above. A reply
    // due after 3 s misses the 1 s timeout and counts as offline.
    struct Case {
        eng::Json network;
        float timeout;
        bool online;
    } cases[] = {
        {{{"status", 200}}, 1.0f, true},
        {{{"status", 500}}, 1.0f, true},
        {{{"online", false}}, 1.0f, false},
        {{{"delay", 3.0}}, 1.0f, false},
    };
    for (const auto& c : cases) {
        Network(c.network);
        std::optional<bool> answer;
        std::function<void(bool)> done = [&](bool online) { answer = online; };
        eng::Routines::Start(InternetUtils::CheckInternetConnectionAsync(done, c.timeout));
        for (int i = 0; i < 300 && !answer; ++i)
            Frames(1);
        ASSERT_TRUE(answer.has_value()) << c.network.dump();
        EXPECT_EQ(*answer, c.online) << c.network.dump();
    }
    EXPECT_EQ(events, 0);  // the single probe raises no check event
}
