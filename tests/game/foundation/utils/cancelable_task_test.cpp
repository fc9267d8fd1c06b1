/*
 * Runs small coroutines through a cancelable task and steps frames to see when they advance, stop
 * or fail. A task holds one running operation: starting another cancels the first, and running
 * ends by completion, cancellation or an exception. Progress is observed through counters the
 * coroutines write by reference, compared before and after extra frames. A separate test checks
 * the colour tables of the inspector attributes.
 */
#include "game/foundation/utils/cancelable_task.hpp"

#include <gtest/gtest.h>

#include "game/foundation/utils/inspector_attributes.hpp"
#include "tests/support/engine_fixture.hpp"

using Tolmek::CancelableTask;
using Tolmek::CancellationToken;

class CancelableTaskTest : public EngineTest {
  protected:
    // An operation that counts frames until `frames` have passed, recording how it ended.
    CancelableTask::Operation Counting(int frames, int& ticks, bool& finished) {
        // The lambda is itself a coroutine, so its captures live in the closure object and not in
        // the coroutine frame. The closure, and the two referenced variables, must stay alive
        // while the operation can still resume.
        return [frames, &ticks, &finished](CancellationToken) -> eng::Task<void> {
            for (int i = 0; i < frames; ++i) {
                co_await eng::NextFrame{};
                ++ticks;
            }
            finished = true;
        };
    }
};

TEST_F(CancelableTaskTest, StartTwiceCancelsTheFirstBeforeTheSecondRuns) {
    CancelableTask task;
    EXPECT_FALSE(task.IsRunning());
    int ticksA = 0, ticksB = 0;
    bool doneA = false, doneB = false;
    task.Start(Counting(10, ticksA, doneA));
    EXPECT_TRUE(task.IsRunning());
    Frames(3);
    task.Start(Counting(5, ticksB, doneB));
    int ticksAtSwitch = ticksA;
    // Ten frames cover the second operation's five and would also have been enough for the first
    // to reach its end, had it still been running.
    Frames(10);
    EXPECT_EQ(ticksA, ticksAtSwitch);  // the first never resumed again
    EXPECT_FALSE(doneA);
    EXPECT_TRUE(doneB);
    EXPECT_FALSE(task.IsRunning());  // ended: the source was released
}

TEST_F(CancelableTaskTest, CancelEndsQuietlyAndTellsTheToken) {
    eng::LogCapture log;
    CancelableTask task;
    bool told = false;
    int ticks = 0;
    task.Start([&](CancellationToken token) -> eng::Task<void> {
        token.Register([&] { told = true; });
        // The loop has no exit of its own, so whatever stops the ticks must be the cancellation.
        while (true) {
            co_await eng::NextFrame{};
            ++ticks;
        }
    });
    Frames(2);
    task.Cancel();
    // Checked with no frame in between: callbacks registered on the token run inside the cancel
    // call.
    EXPECT_TRUE(told);
    EXPECT_FALSE(task.IsRunning());
    int before = ticks;
    Frames(5);
    EXPECT_EQ(ticks, before);
    EXPECT_EQ(log.CountOfType(eng::LogType::Error) + log.CountOfType(eng::LogType::Exception), 0);
}

TEST_F(CancelableTaskTest, AFailingOperationIsLoggedAndNoLongerRunning) {
    eng::LogCapture log;
    CancelableTask task;
    task.Start([](CancellationToken) -> eng::Task<void> {
        // Suspending once first makes the exception leave a resumed coroutine, after the start
        // call has already returned.
        co_await eng::NextFrame{};
        throw std::runtime_error("operation broke");
    });
    Frames(3);
    EXPECT_FALSE(task.IsRunning());
    EXPECT_TRUE(log.Contains("operation broke"));
}

TEST(InspectorAttributesTest, ColoursFollowTheirTables) {
    EXPECT_EQ(SeparatorAttribute::ColorOf(SeparatorAttribute::Colors::WHITE),
              eng::Color(1, 1, 1, 0.5f));
    // A value outside the table yields a fully transparent colour instead of failing; index 8 of
    // the backlight table below behaves alike.
    EXPECT_EQ(SeparatorAttribute::ColorOf(static_cast<SeparatorAttribute::Colors>(42)),
              eng::Color(0, 0, 0, 0));
    EXPECT_EQ(SeparatorAttribute{}.height, 20.0f);
    EXPECT_EQ(BacklightAttribute(6, "x").color, eng::Color(0, 0, 0, 0.5f));
    EXPECT_EQ(BacklightAttribute(7, "x").color, eng::Color(1, 0.92f, 0.016f, 0.5f));
    EXPECT_EQ(BacklightAttribute(8, "x").color, eng::Color(0, 0, 0, 0));
    EXPECT_EQ(BacklightAttribute().color, eng::Color(0.5f, 0.5f, 0.5f, 0.5f));
}
