#include "engine/loop/frame_pacer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/frame_loop.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/application.hpp"
#include "engine/time/time.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// A wall clock that moves only when a frame works or the pacer sleeps.
class PacedLoopTest : public EngineTest {
  protected:
    FramePacer pacer_{[this] { return now_; }, [this](double until) { now_ = until; }};
    double now_ = 100.0;
    int fixedSteps_ = 0;

    // Frames paced to the application's target rate, each working `work(frame)` seconds, for
    // `seconds` of wall time; the frames run.
    template <class Work>
    int Play(double seconds, Work work) {
        const double end = now_ + seconds;
        int frames = 0;
        while (now_ < end) {
            FrameLoop::Step(pacer_.NextFrame(Application::targetFrameRate()));
            now_ += work(frames++);
        }
        return frames;
    }
};

Task<void> CountFixedSteps(int& steps) {
    for (;;) {
        co_await WaitForFixedUpdate{};
        ++steps;
    }
}

// The game clock keeps the wall clock's pace whether the machine keeps up with the target rate or
// not, and the fixed step keeps pace with the game clock.
TEST_F(PacedLoopTest, GameTimeFollowsTheWallClockAtEveryFrameRate) {
    struct Case {
        int target;
        double work;  // seconds of work per frame
        double fps;   // frames per second expected
    };
    const Case cases[] = {
        {30, 0.005, 30},        {60, 0.005, 60},        {0, 0.005, 60},
        {60, 0.030, 1 / 0.030}, {30, 0.045, 1 / 0.045}, {45, 0.001, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target << ", work " << c.work);
        FrameLoop::Reset();
        Routines::Start(CountFixedSteps(fixedSteps_));
        fixedSteps_ = 0;
        pacer_ = FramePacer([this] { return now_; }, [this](double until) { now_ = until; });
        Application::SetTargetFrameRate(c.target);
        const double startWall = now_;
        const int frames = Play(20.0, [&](int) { return c.work; });
        const double wall = now_ - startWall;
        EXPECT_NEAR(frames / wall, c.fps, c.fps * 0.01);
        EXPECT_NEAR(Time::time() / wall, 1.0, 0.01);
        EXPECT_NEAR(Time::unscaledTime(), Time::time(), 1e-9);
        EXPECT_NEAR(fixedSteps_ * Time::fixedDeltaTime(), Time::time(), Time::fixedDeltaTime());
    }
}

// A frame that stalls for seconds moves the game clock by at most the longest delta, its physics
// by at most the step limit, and the frames after it are not rushed to make up for it.
TEST_F(PacedLoopTest, AStalledFrameIsCappedAndNotMadeUp) {
    Routines::Start(CountFixedSteps(fixedSteps_));
    Application::SetTargetFrameRate(30);
    Play(1.0, [](int) { return 0.002; });
    Play(0.001, [](int) { return 2.0; });  // one frame that works for two seconds
    const double before = Time::time();
    const int stepsBefore = fixedSteps_;
    FrameLoop::Step(pacer_.NextFrame(30));
    EXPECT_NEAR(Time::time() - before, Time::maximumDeltaTime(), 1e-6);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
    EXPECT_EQ(fixedSteps_ - stepsBefore, 8) << "the step limit";
    const double at = now_;
    const int frames = Play(1.0, [](int) { return 0.002; });
    EXPECT_NEAR(frames, 30, 1) << "started at " << at;
}

// The pace follows the target frame rate as it changes, as a setting changes it.
TEST_F(PacedLoopTest, ThePaceFollowsTheTargetFrameRate) {
    const double start = now_;
    Application::SetTargetFrameRate(60);
    EXPECT_NEAR(Play(2.0, [](int) { return 0.001; }), 120, 1);
    Application::SetTargetFrameRate(30);
    EXPECT_NEAR(Play(2.0, [](int) { return 0.001; }), 60, 1);
    EXPECT_NEAR(Time::time(), now_ - start, 1.0 / 30);
}

}  // namespace
