/*
 * Checks the countdown Timer, the conversion of seconds into clock parts, and the helper that
 * spreads periodic work over frames. The timer moves only when Tick is given a time step, so its
 * tests need no engine, while the load balancing test runs frames through the engine fixture.
 */
#include <gtest/gtest.h>

#include "game/foundation/timer.hpp"
#include "tests/support/engine_fixture.hpp"

using Tolmek::Timer;

namespace {

TEST(TimerTest, ZeroIntervalIsExpiredAtOnce) {
    Timer t(0.0f);
    EXPECT_TRUE(t.Expired());
    // A zero interval can't serve as a divisor, so the fractions have fixed results: nothing left,
    // everything passed.
    EXPECT_FLOAT_EQ(t.TimeLeftNormalized(), 0.0f);
    EXPECT_FLOAT_EQ(t.TimePassedNormalized(), 1.0f);
}

TEST(TimerTest, TicksClampPausesAndRestarts) {
    Timer t(1.0f);
    t.Tick(0.25f);
    EXPECT_FLOAT_EQ(t.TimeLeft(), 0.75f);
    t.Pause();
    for (int i = 0; i < 10; ++i)
        t.Tick(0.5f);
    EXPECT_FLOAT_EQ(t.TimeLeft(), 0.75f);
    t.Resume();
    t.Tick(5.0f);
    EXPECT_FLOAT_EQ(t.TimeLeft(), 0.0f) << "never below zero";
    EXPECT_TRUE(t.Expired());
    t.Tick(-3.0f);
    EXPECT_FLOAT_EQ(t.TimeLeft(), 0.0f) << "an expired timer ignores ticks, even negative ones";
    t.Pause();
    // Restart also lifts the pause, so no Resume is needed after it.
    t.Restart();
    EXPECT_FALSE(t.IsPaused());
    EXPECT_FLOAT_EQ(t.TimeLeft(), 1.0f);
    // The second argument is time already spent: 2 - 0.5 = 1.5. In the constructor below it works
    // differently, as a 0 there starts the timer expired.
    t.Restart(2.0f, 0.5f);
    EXPECT_FLOAT_EQ(t.TimeLeft(), 1.5f);
    t.SetToZero();
    EXPECT_TRUE(t.Expired());
    Timer startsExpired(3.0f, 0.0f);
    EXPECT_TRUE(startsExpired.Expired());
}

TEST(TimerTest, ConversionsAndDeviceTime) {
    int h, m, s;
    // 3725 = 1 * 3600 + 2 * 60 + 5. SecondsToMS below leaves the hour out and gives 2 minutes, not
    // 62.
    Tolmek::TimeUtils::SecondsToHMS(3725, h, m, s);
    EXPECT_EQ((std::array<int, 3>{h, m, s}), (std::array<int, 3>{1, 2, 5}));
    Tolmek::TimeUtils::SecondsToMS(int64_t{3725}, m, s);
    EXPECT_EQ((std::array<int, 2>{m, s}), (std::array<int, 2>{2, 5}));
    // 125.7 is 2 minutes and 5.7 seconds; the fraction is cut off, not rounded up to 6.
    Tolmek::TimeUtils::SecondsToMS(125.7f, m, s);
    EXPECT_EQ((std::array<int, 2>{m, s}), (std::array<int, 2>{2, 5}));
    EXPECT_EQ(Tolmek::TimeUtils::GetDeviceTime(static_cast<Tolmek::TimeUtils::TimeType>(7)), 0);
    // 2026 lies between 63.8e9 and 64e9 seconds after year 1.
    EXPECT_GT(Tolmek::TimeUtils::GetDeviceTime(Tolmek::TimeUtils::TimeType::System), 63800000000LL);
}

class LoadBalancingTest : public EngineTest {};

TEST_F(LoadBalancingTest, SpreadsElementsOverTheCycleAndZeroCycleIsEveryFrame) {
    // Counts how often each element is picked. Over these 30 frames a 0.5 second cycle must pick
    // each one exactly once, in whichever frame that falls.
    int hits[30] = {};
    for (int f = 0; f < 30; ++f) {
        Frames(1);
        for (int e = 0; e < 30; ++e)
            if (Tolmek::LoadBalancingUtils::CheckNeedCalculate(e, 0.5f)) ++hits[e];
        EXPECT_TRUE(Tolmek::LoadBalancingUtils::CheckNeedCalculate(f, 0.0f));
    }
    for (int e = 0; e < 30; ++e)
        EXPECT_EQ(hits[e], 1) << "element " << e;
}

}  // namespace
