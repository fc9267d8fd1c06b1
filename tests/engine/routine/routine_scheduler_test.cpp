/*
 * Checks when and in what order the routine scheduler resumes waiting coroutines, and that it
 * destroys their frames exactly once. A harness turns small scripts into routines, advances the
 * clock by hand and resumes the scheduler's passes in order, while the routines write a log that
 * is compared as one string. A second set of tests counts living coroutine frames instead, to
 * follow stopping, ownership, exceptions and resets. Scheduler and clock are shared by the whole
 * process, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object_token.hpp"
#include "engine/routine/routines.hpp"
#include "engine/time/time.hpp"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// What a scripted routine does at one step: wait for something, or act and go on at once.
enum class Op {
    Next,
    Fixed,
    End,
    Seconds,
    Real,
    UntilFrame,
    UntilFlag,
    Raise,
    Start,
    Stop,
    StopSelf
};

struct Step {
    Op op;
    // A routine index is stored as a double too and cast back to size_t where it is used.
    double value = 0;  // seconds, a frame, or the index of the routine to start or stop
};

// Routines driven by scripts, each step recorded as "<frame><phase>:<routine><step>" where the
// phase is s (before the first frame), f (a fixed step), u (Update) or e (end of frame).
class Harness {
  public:
    // A routine's position here is its identity: the same index picks its slot in handles and its
    // letter in the log.
    std::vector<std::vector<Step>> scripts;
    std::vector<RoutineHandle> handles;
    std::vector<std::string> log;
    char phase = 's';
    bool flag = false;
    // A plain number of steps per frame, not derived from elapsed time, so a case can ask for
    // exactly two.
    int fixedSteps = 1;

    // Start runs the routine up to its first wait before it returns, and that run may call Begin
    // for another index and resize handles. This is sound because the right side of an assignment
    // is evaluated before handles[index] is looked up. The new handle is not stored during that
    // first run, so a script has to wait once before it stops itself.
    void Begin(size_t index) {
        if (handles.size() <= index) handles.resize(index + 1);
        handles[index] = Routines::Start(Script(*this, index));
    }

    void Record(size_t index, size_t step) {
        // Index 2 at step 1 in the fixed pass of frame 1 gives "1f:C1". One letter per routine
        // limits readable logs to 26 scripts.
        log.push_back(std::to_string(Time::frameCount()) + phase + ":" +
                      static_cast<char>('A' + index) + std::to_string(step));
    }

    // One frame in the frame loop's order; no fixed steps while the clock is stopped.
    void Frame() {
        // The clock has to move before any pass runs, since timed waits and frame conditions are
        // judged against it. Game time grows by the scaled delta and real time by the full frame,
        // so a time scale of 0 holds back WaitForSeconds but not WaitForSecondsRealtime.
        Time::State& t = Time::Mutable();
        t.frameCount += 1;
        t.unscaledDelta = kFrame;
        t.unscaledTime += kFrame;
        t.realtime += kFrame;
        t.delta = kFrame * t.timeScale;
        t.time += t.delta;
        for (int i = 0; t.timeScale > 0 && i < fixedSteps; ++i) {
            // The phase letter is set before each Resume because the routines record themselves
            // during that call.
            phase = 'f';
            t.inFixed = true;
            t.fixedTime += t.fixedDelta * t.timeScale;
            Routines::Resume(Routines::Phase::FixedStep);
            // Cleared after each step, so the Update and end-of-frame passes do not run with the
            // clock marked as being in a fixed step.
            t.inFixed = false;
        }
        phase = 'u';
        Routines::Resume(Routines::Phase::Update);
        phase = 'e';
        Routines::Resume(Routines::Phase::EndOfFrame);
    }

    std::string Joined() const {
        std::string text;
        for (const std::string& entry : log)
            text += (text.empty() ? "" : " ") + entry;
        return text;
    }

  private:
    // The harness is held by reference for as long as the coroutine frame lives, so no pass may
    // resume a routine once its harness is gone. Routines still waiting at the end of a case are
    // dropped by Reset without being resumed.
    static Task<void> Script(Harness& h, size_t index) {
        const std::vector<Step> script = h.scripts[index];
        for (size_t i = 0; i < script.size(); ++i) {
            // A step is recorded before it is carried out, so the entry for step 1 shows when the
            // wait of step 0 ended.
            h.Record(index, i);
            const Step s = script[i];
            // Only Start and Stop use this; for the other steps the cast value is ignored.
            const auto other = static_cast<size_t>(s.value);
            switch (s.op) {
                case Op::Next:
                    co_await NextFrame{};
                    break;
                case Op::Fixed:
                    co_await WaitForFixedUpdate{};
                    break;
                case Op::End:
                    co_await WaitForEndOfFrame{};
                    break;
                case Op::Seconds:
                    co_await WaitForSeconds(s.value);
                    break;
                case Op::Real:
                    co_await WaitForSecondsRealtime(s.value);
                    break;
                case Op::UntilFrame:
                    // The step is captured by value, so the condition does not depend on a loop
                    // variable while the routine is suspended.
                    co_await WaitUntil([s] { return Time::frameCount() >= s.value; });
                    break;
                case Op::UntilFlag:
                    co_await WaitUntil([&h] { return h.flag; });
                    break;
                case Op::Raise:
                    // Raise, Start and Stop do not suspend, so the next step is recorded in the
                    // same pass. The flag is not lowered again within a case.
                    h.flag = true;
                    break;
                case Op::Start:
                    h.Begin(other);
                    break;
                case Op::Stop:
                    h.handles[other].Stop();
                    break;
                case Op::StopSelf:
                    // Stopping the running routine cannot destroy the frame it is executing in, so
                    // it takes effect at the next co_await. If that wait did resume, an entry
                    // ending in 99 would spoil the expected log.
                    h.handles[index].Stop();
                    co_await NextFrame{};
                    h.Record(index, 99);  // never reached
                    break;
            }
        }
        // This closing entry proves completion: a script of three steps logs 0, 1, 2 and finally
        // 3.
        h.Record(index, script.size());
    }
};

class RoutineSchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        // Resetting before as well as after keeps a test independent of whatever ran earlier in
        // the same process.
        Routines::Reset();
        Time::Reset();
    }
    void TearDown() override {
        Routines::Reset();
        Time::Reset();
    }
};

struct OrderCase {
    const char* name;
    std::vector<std::vector<Step>> scripts;
    // Only these are begun before the first frame; the other scripts wait for a Start step to name
    // them.
    std::vector<size_t> startedAtSetUp;
    int frames;
    std::string expected;
    float timeScale = 1;
    int fixedSteps = 1;
};

// Within each pass the ready routines resume in start order, however their waits were queued.
TEST_F(RoutineSchedulerTest, ReadyRoutinesResumeInStartOrderWithinEachPass) {
    // Three frame lengths, or 0.05 seconds. A wait of this length ends in frame 3 and one of twice
    // the length in frame 6, where two short waits in a row end as well.
    const double third = 1.0 / 60.0 * 3;
    // To read an expected log, follow routine A of the first case: it waits for the next frame
    // (1u:A1), then for the end of that same frame (1e:A2), then for a fixed step, which only
    // comes in frame 2 (2f:A3).
    const OrderCase cases[] = {
        {"each kind of wait, interleaved",
         {{{Op::Next}, {Op::End}, {Op::Fixed}},
          {{Op::End}, {Op::Next}, {Op::Fixed}},
          {{Op::Fixed}, {Op::Next}, {Op::End}},
          {{Op::UntilFrame, 2}, {Op::Seconds, kFrame}, {Op::Real, kFrame}}},
         {0, 1, 2, 3},
         4,
         "0s:A0 0s:B0 0s:C0 0s:D0 1f:C1 1u:A1 1e:A2 1e:B1 2f:A3 2u:B2 2u:C2 2u:D1 2e:C3 3f:B3 "
         "3u:D2 4u:D3"},
        {"a wait queued later by an earlier-started routine still resumes first",
         {{{Op::Next}, {Op::Next}, {Op::End}}, {{Op::End}, {Op::End}}},
         {0, 1},
         3,
         "0s:A0 0s:B0 1u:A1 1e:B1 2u:A2 2e:A3 2e:B2"},
        {"a routine started inside another's resume runs at once, then waits for a later pass",
         {{{Op::Next}, {Op::Start, 1}, {Op::Next}}, {{Op::Next}, {Op::End}}, {}},
         {0},
         3,
         "0s:A0 1u:A1 1u:B0 1u:A2 2u:A3 2u:B1 2e:B2"},
        {"started in the end-of-frame pass, an end-of-frame wait ends in the next frame",
         {{{Op::End}, {Op::Start, 1}, {Op::End}}, {{Op::End}}},
         {0},
         3,
         "0s:A0 1e:A1 1e:B0 1e:A2 2e:A3 2e:B1"},
        {"stopping a later routine inside a pass keeps it from resuming",
         {{{Op::Next}, {Op::Stop, 1}, {Op::Next}}, {{Op::Next}, {Op::Next}}, {}},
         {0, 1},
         3,
         "0s:A0 0s:B0 1u:A1 1u:A2 2u:A3"},
        {"stopping an earlier routine inside a pass stops it from the next wait on",
         {{{Op::Next}, {Op::Next}, {Op::Next}}, {{Op::Next}, {Op::Stop, 0}, {Op::Next}}},
         {0, 1},
         3,
         "0s:A0 0s:B0 1u:A1 1u:B1 1u:B2 2u:B3"},
        {"a routine waiting for time or a condition is stopped from inside another",
         {{{Op::Next}, {Op::Stop, 1}, {Op::Stop, 2}, {Op::Next}},
          {{Op::Seconds, 0.05}},
          {{Op::UntilFrame, 1}}},
         {0, 1, 2},
         4,
         "0s:A0 0s:B0 0s:C0 1u:A1 1u:A2 1u:A3 2u:A4"},
        {"stopping itself ends the routine at its next wait",
         {{{Op::Next}, {Op::StopSelf}}, {{Op::Next}, {Op::Next}, {Op::Next}}},
         {0, 1},
         4,
         "0s:A0 0s:B0 1u:A1 1u:B1 2u:B2 3u:B3"},
        {"timed waits with equal ends resume in start order, game and real time alike",
         {{{Op::Seconds, 2 * third}},
          {{Op::Real, 2 * third}},
          {{Op::Seconds, third}, {Op::Seconds, third}},
          {{Op::Seconds, 2 * third}}},
         {0, 1, 2, 3},
         7,
         "0s:A0 0s:B0 0s:C0 0s:D0 3u:C1 6u:A1 6u:B1 6u:C2 6u:D1"},
        {"timed waits ending in one frame resume in start order, not by their ends",
         {{{Op::Seconds, 0.05}}, {{Op::Seconds, 0.04}}, {{Op::Real, 0.035}}},
         {0, 1, 2},
         4,
         "0s:A0 0s:B0 0s:C0 3u:A1 3u:B1 3u:C1"},
        {"a condition made true earlier in the pass holds at once; made true later, next frame",
         {{{Op::Next}, {Op::UntilFlag}},
          {{Op::Next}, {Op::Raise}, {Op::Next}},
          {{Op::Next}, {Op::UntilFlag}}},
         {0, 1, 2},
         3,
         "0s:A0 0s:B0 0s:C0 1u:A1 1u:B1 1u:B2 1u:C1 1u:C2 2u:A2 2u:B3"},
        {"with the clock stopped only real time, frames and conditions go on",
         {{{Op::Seconds, 0.05}},
          {{Op::Real, 0.05}},
          {{Op::Fixed}},
          {{Op::Next}, {Op::UntilFrame, 2}}},
         {0, 1, 2, 3},
         6,
         "0s:A0 0s:B0 0s:C0 0s:D0 1u:D1 2u:D2 3u:B1",
         0},
        {"a fixed wait resumed in a frame's first step waits for its second",
         {{{Op::Fixed}, {Op::Fixed}, {Op::Next}}, {{Op::Fixed}, {Op::Next}}},
         {0, 1},
         2,
         "0s:A0 0s:B0 1f:A1 1f:B1 1f:A2 2u:A3 2u:B2",
         1,
         2},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This also drops routines the previous case left waiting, such as the scaled-time and
        // fixed waits of the stopped-clock case, which have no way to end there.
        Routines::Reset();
        Time::Reset();
        Time::SetTimeScale(c.timeScale);
        Harness h;
        h.scripts = c.scripts;
        h.fixedSteps = c.fixedSteps;
        // Begun at frame 0 in phase s, which is why the expected logs open with 0s entries. The
        // order of this list is the start order that the passes must follow.
        for (size_t index : c.startedAtSetUp)
            h.Begin(index);
        for (int i = 0; i < c.frames; ++i)
            h.Frame();
        EXPECT_EQ(h.Joined(), c.expected);
    }
}

// Counts the coroutine frames alive that hold one.
struct Tracked {
    // Construction and destruction must pair up for the count to be right, so copying is ruled
    // out. The counter is held by reference and has to outlive the frames that hold one.
    explicit Tracked(int& live) : live_(live) { ++live_; }
    ~Tracked() { --live_; }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    int& live_;
};

// Loops forever, so a frame goes away only when the scheduler destroys it. The 100-second waits
// and the condition that stays false do not finish within the few frames stepped here. A wait kind
// not named in the chain falls back to NextFrame.
Task<void> Held(int& live, Op wait) {
    Tracked held(live);
    for (;;) {
        if (wait == Op::Fixed) {
            co_await WaitForFixedUpdate{};
        } else if (wait == Op::End) {
            co_await WaitForEndOfFrame{};
        } else if (wait == Op::Seconds) {
            co_await WaitForSeconds(100);
        } else if (wait == Op::Real) {
            co_await WaitForSecondsRealtime(100);
        } else if (wait == Op::UntilFlag) {
            co_await WaitUntil([] { return false; });
        } else {
            co_await NextFrame{};
        }
    }
}

TEST_F(RoutineSchedulerTest, HandlesAnswerByIdAfterCompletionStopAndReset) {
    Harness h;
    h.scripts = {{{Op::Next}}, {{Op::Seconds, 10}}, {}};
    h.Begin(0);
    h.Begin(1);
    h.Begin(2);  // ends inside Start
    const RoutineHandle done = h.handles[2];
    // A handle to a finished routine still tests true, because it was given an id; whether the
    // routine is alive is answered by IsRunning alone.
    EXPECT_TRUE(done);
    EXPECT_FALSE(done.IsRunning());
    EXPECT_TRUE(h.handles[0].IsRunning());
    EXPECT_EQ(Routines::Count(), 2u);
    h.Frame();
    EXPECT_FALSE(h.handles[0].IsRunning()) << "completed";
    EXPECT_TRUE(h.handles[1].IsRunning());
    h.handles[0].Stop();  // after completion: nothing happens
    h.handles[1].Stop();
    EXPECT_FALSE(h.handles[1].IsRunning());
    h.handles[1].Stop();
    // An id that was not handed out is ignored, just like a repeated Stop.
    Routines::Stop(987654);
    EXPECT_EQ(Routines::Count(), 0u);

    // Ids are never given twice: the old handle does not reach a new routine.
    int live = 0;
    const RoutineHandle fresh = Routines::Start(Held(live, Op::Next));
    EXPECT_GT(fresh.Id(), h.handles[1].Id());
    h.handles[1].Stop();
    EXPECT_TRUE(fresh.IsRunning());
    Routines::Reset();
    EXPECT_FALSE(fresh.IsRunning());
    EXPECT_EQ(live, 0);
}

// Every way a routine ends destroys its frames exactly once.
TEST_F(RoutineSchedulerTest, EveryWayOfEndingDestroysTheFramesOnce) {
    int live = 0;
    Harness h;
    const Op waits[] = {Op::Next, Op::Fixed, Op::End, Op::Seconds, Op::Real, Op::UntilFlag};
    std::vector<RoutineHandle> stopped;
    for (Op wait : waits)
        stopped.push_back(Routines::Start(Held(live, wait)));
    auto owner = std::make_shared<ObjectToken>();
    for (Op wait : waits)
        Routines::Start(Held(live, wait), owner);
    auto orphaned = std::make_shared<ObjectToken>();
    for (Op wait : {Op::Next, Op::Fixed, Op::End, Op::UntilFlag})
        Routines::Start(Held(live, wait), orphaned);
    auto thrower = [](int& l) -> Task<void> {
        // The wait comes before the throw, so the exception surfaces in a scheduler pass and not
        // inside Start.
        Tracked held(l);
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    };
    Routines::Start(thrower(live));
    for (Op wait : waits)
        Routines::Start(Held(live, wait));  // left for Reset
    // Six stopped by handle, six owned, four orphaned, one thrower and six left over make 23. All
    // are counted already because Start runs each one up to its first wait.
    EXPECT_EQ(live, 23);
    h.Frame();
    EXPECT_EQ(live, 22) << "the thrown exception ended its routine";

    for (RoutineHandle& handle : stopped)
        handle.Stop();
    // Stopped outside a pass, a routine loses its frame at once, without waiting for the next
    // frame.
    EXPECT_EQ(live, 16);
    Routines::StopAllOwnedBy(owner.get());
    EXPECT_EQ(live, 10);
    // The two timed waits are left out of this group because they would not come due in the next
    // frame. The other four do, and that takes the count from 10 to 6.
    orphaned->routinesAllowed = false;  // its routines end when they next come due
    h.Frame();
    EXPECT_EQ(live, 6);
    EXPECT_EQ(Routines::Count(), 6u);
    Routines::Reset();
    EXPECT_EQ(live, 0);
    EXPECT_EQ(Routines::Count(), 0u);
}

// Many routines stopped while waiting for a long time do not pile up behind the ones still
// waiting, and the survivors keep their order.
TEST_F(RoutineSchedulerTest, StoppedTimedWaitsLeaveTheRestInOrder) {
    Harness h;
    for (int i = 0; i < 20; ++i)
        h.scripts.push_back({{Op::Seconds, i % 2 ? 1000.0 : 0.05}});
    for (size_t i = 0; i < h.scripts.size(); ++i)
        h.Begin(i);
    // Each round replaces the ten long waits, which leaves 500 stopped ones in total. Frames are
    // stepped in the first two rounds only, so the clock stands at frame 2 afterwards and the
    // 0.05-second waits come due in the next one.
    for (int round = 0; round < 50; ++round) {
        for (size_t i = 1; i < h.scripts.size(); i += 2) {
            h.handles[i].Stop();
            h.Begin(i);
        }
        if (round < 2) h.Frame();
    }
    // Every Begin logged a step 0, so the log is emptied to leave just the resumes of frame 3.
    h.log.clear();
    h.Frame();
    EXPECT_EQ(h.Joined(), "3u:A1 3u:C1 3u:E1 3u:G1 3u:I1 3u:K1 3u:M1 3u:O1 3u:Q1 3u:S1");
    // The ten routines waiting 1000 seconds remain; the ten short ones have completed.
    EXPECT_EQ(Routines::Count(), 10u);
}

}  // namespace
