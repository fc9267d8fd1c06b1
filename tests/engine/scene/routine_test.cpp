/*
 * Runs coroutines on the engine's frame loop and checks in which frame they resume, what they
 * return and what ends them. A test starts a routine either on a component, which then owns it, or
 * through Routines without an owner, and moves time on with Frames, at 1/60 s a frame. The
 * routines report through references to the test's locals, so those locals must outlive them.
 */
#include <gtest/gtest.h>

#include "engine/routine/routines.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

class RoutineTest : public EngineTest {};

Task<int> Child(int& steps) {
    co_await NextFrame{};
    ++steps;
    co_return 7;
}

// Awaiting Child suspends this task until Child returns, and the wait of half a second starts only
// after that.
Task<void> Parent(int& steps, int& result) {
    result = co_await Child(steps);
    co_await WaitForSeconds(0.5f);
    ++steps;
}

TEST_F(RoutineTest, NestedTasksResumeFrameByFrameAndReturnValues) {
    int steps = 0, result = 0;
    GameObject* go = GameObject::Create("A");
    auto* c = go->AddComponent<Component>();
    c->StartRoutine(Parent(steps, result));
    EXPECT_EQ(steps, 0);
    // A single frame resumes Child and carries on into Parent, so the result is there without a
    // further frame.
    Frames(1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(result, 7);
    Frames(29);  // 0.4833 s
    EXPECT_EQ(steps, 1);
    // The wait began in frame 1 and lasts 30 frames, so it ends in frame 31. These two make 32 in
    // total, one to spare.
    Frames(2);
    EXPECT_EQ(steps, 2);
}

TEST_F(RoutineTest, GameSecondsFreezeWhileTheClockIsStoppedRealSecondsDoNot) {
    bool game = false, real = false;
    // The flag is a parameter, so the reference is kept in the coroutine's own frame. A capture
    // would live in the lambda object instead.
    auto g = [](bool& f) -> Task<void> {
        co_await WaitForSeconds(0.1f);
        f = true;
    };
    auto r = [](bool& f) -> Task<void> {
        co_await WaitForSecondsRealtime(0.1f);
        f = true;
    };
    Routines::Start(g(game));
    Routines::Start(r(real));
    Time::SetTimeScale(0);
    // 12 frames are 0.2 s of real time, twice the wait, while game time does not advance at scale
    // 0.
    Frames(12);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1);
    Frames(7);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, OwnedRoutinesStopWhenOwnerIsDestroyedOrDeactivated) {
    int ticks = 0;
    auto loop = [](int& t) -> Task<void> {
        // The loop has no end of its own, so only the loss of its owner can stop the count.
        for (;;) {
            co_await NextFrame{};
            ++t;
        }
    };
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Component>()->StartRoutine(loop(ticks));
    Frames(3);
    EXPECT_EQ(ticks, 3);
    a->SetActive(false);
    Frames(3);
    EXPECT_EQ(ticks, 3);

    GameObject* b = GameObject::Create("B");
    b->AddComponent<Component>()->StartRoutine(loop(ticks));
    Frames(1);
    EXPECT_EQ(ticks, 4);
    Object::Destroy(b);
    Frames(1);  // destruction happens at the end of this frame
    // Read after the frame of destruction, so the test does not depend on whether the loop ticks
    // once more in that frame.
    const int atDestroy = ticks;
    Frames(3);
    EXPECT_EQ(ticks, atDestroy);
    // Both routines must be removed, not just paused.
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, ConditionAndEndOfFrameAndFixedStepWaits) {
    bool flag = false;
    int stage = 0;
    auto r = [](bool& f, int& s) -> Task<void> {
        co_await WaitUntil([&f] { return f; });
        s = 1;
        co_await WaitForFixedUpdate{};
        s = 2;
        co_await WaitForEndOfFrame{};
        s = 3;
    };
    Routines::Start(r(flag, stage));
    Frames(2);
    EXPECT_EQ(stage, 0);
    flag = true;
    Frames(1);
    EXPECT_EQ(stage, 1);
    // A fixed step need not fall in every frame, so the last two waits get three frames between
    // them.
    Frames(3);
    EXPECT_EQ(stage, 3);
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutineAndReachesTheLogAsAnException) {
    LogCapture log;
    auto bad = []() -> Task<void> {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    };
    int ticks = 0;
    auto good = [](int& t) -> Task<void> {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame{};
            ++t;
        }
    };
    Routines::Start(bad());
    Routines::Start(good(ticks));
    // `bad` throws in the first frame, so `good` has to keep ticking after the failure to reach 3.
    Frames(3);
    EXPECT_EQ(log.CountOfType(LogType::Exception), 1);
    EXPECT_TRUE(log.Contains("routine failed", LogType::Exception));
    EXPECT_EQ(ticks, 3);
}

// Timed waits take the same whole number of 1/60 s frames however long the game has run: the
// clock must not lose the frame's step to rounding at large times, and a wait that ends a hair
// after a frame boundary must not slip to the next frame.
TEST_F(RoutineTest, TimedWaitsTakeTheSameFramesAtEveryGameTime) {
    struct Case {
        double seconds;
        int repeats;
        int frames;
    };
    // 0.1 s is 6 frames, so 11 waits in a row take 66. Slipping by one frame per wait would give
    // 77.
    const Case cases[] = {{1.0 / 60.0, 1, 1}, {0.1, 1, 6}, {0.1, 11, 66}, {0.5, 1, 30}};
    auto waits = [](bool real, Case c, int64_t& doneAt) -> Task<void> {
        for (int i = 0; i < c.repeats; ++i) {
            if (real)
                co_await WaitForSecondsRealtime(c.seconds);
            else
                co_await WaitForSeconds(static_cast<float>(c.seconds));
        }
        doneAt = Time::frameCount();
    };
    for (double start : {0.0, 10.0, 100.0, 10000.0}) {
        for (const Case& c : cases) {
            for (bool real : {false, true}) {
                SCOPED_TRACE(testing::Message() << (real ? "real" : "game") << " time " << start
                                                << ": " << c.repeats << " x " << c.seconds << " s");
                Time::State& t = Time::Mutable();
                // The clocks are moved together, so game and real waits both begin at the same
                // large time.
                t.time = t.fixedTime = t.unscaledTime = t.realtime = start;
                int64_t doneAt = -1;
                const int64_t startedAt = Time::frameCount();
                Routines::Start(waits(real, c, doneAt));
                // The two extra frames let a late wait finish, so a failure shows how late it was
                // instead of the -1 that means it never ended.
                Frames(c.frames + 2);
                EXPECT_EQ(doneAt - startedAt, c.frames);
            }
        }
    }
}

}  // namespace
