/*
 * Pins down the order in which a frame calls systems, component phases and routines, and what the
 * profiler charges to each. The fake systems, the Phases component and the Note routine all append
 * to one shared list, g_calls, so their relative order can be compared directly. Tests register
 * fakes through the fixture, run frames with a fixed delta and read the list, often clearing it
 * after a first frame that only gets things going. Profiler totals are global too and are cleared
 * around each use.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/frame_profile.hpp"
#include "engine/loop/engine_system.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/game_object.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// Entries have the form name:hook; CallersOf relies on the colon to split them.
std::vector<std::string> g_calls;

class FakeSystem : public EngineSystem {
  public:
    FakeSystem(SystemId id, std::string name) : id_(id), name_(std::move(name)) {}
    SystemId id() const override { return id_; }
    void FrameBegin(float) override { Note("FrameBegin"); }
    void FixedStep(float) override { Note("FixedStep"); }
    void PreLateUpdate(float) override { Note("PreLateUpdate"); }
    void Render() override { Note("Render"); }
    void Shutdown() override { Note("Shutdown"); }
    const std::string& name() const { return name_; }

  private:
    void Note(const char* hook) { g_calls.push_back(name_ + ":" + hook); }
    SystemId id_;
    std::string name_;
};

class Phases : public Component {
  public:
    void FixedUpdate() override { g_calls.push_back("component:FixedUpdate"); }
    void Update() override { g_calls.push_back("component:Update"); }
    void LateUpdate() override { g_calls.push_back("component:LateUpdate"); }
};

template <class Wait>
Task<void> Note(std::string what) {
    for (;;) {
        // Waits before it logs, so starting the routine adds no entry and each resume adds exactly
        // one.
        co_await Wait{};
        g_calls.push_back(what);
    }
}

// The names that took part in `hook`, in the order they were called.
std::vector<std::string> CallersOf(const std::string& hook) {
    std::vector<std::string> out;
    // The colon is part of the match, so LateUpdate does not also pick up system:PreLateUpdate.
    // For system:Render, cutting 6 letters and the colon from 13 leaves system.
    for (const std::string& c : g_calls)
        if (c.size() > hook.size() + 1 && c.ends_with(":" + hook))
            out.push_back(c.substr(0, c.size() - hook.size() - 1));
    return out;
}

class FrameLoopTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
    void TearDown() override {
        // Registration takes raw pointers to fakes owned by this fixture, so they are taken out
        // before the base tears the engine down and before the fakes are destroyed.
        for (auto& s : systems_)
            UnregisterSystem(s.get());
        EngineTest::TearDown();
    }
    FakeSystem* Add(SystemId id, std::string name) {
        systems_.push_back(std::make_unique<FakeSystem>(id, std::move(name)));
        RegisterSystem(systems_.back().get());
        return systems_.back().get();
    }
    // Held by pointer so that the registered addresses stay valid when the vector grows.
    std::vector<std::unique_ptr<FakeSystem>> systems_;
};

TEST_F(FrameLoopTest, SystemHooksAndComponentPhasesInterleaveInTheFramesOrder) {
    Add(SystemId::Physics, "system");
    auto* c = GameObject::Create("A")->AddComponent<Phases>();
    c->StartRoutine(Note<WaitForFixedUpdate>("routine:FixedStep"));
    c->StartRoutine(Note<NextFrame>("routine:NextFrame"));
    c->StartRoutine(Note<WaitForEndOfFrame>("routine:EndOfFrame"));
    // One frame adds about 0.0167 s, short of the 0.02 s step. The second brings the sum to
    // 0.0333, which gives one step and leaves 0.0133.
    Frames(1);
    g_calls.clear();
    Frames(1);  // 1/60 s frames with a 0.02 s fixed step: this one has a fixed step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"system:FrameBegin", "component:FixedUpdate",
                                                 "system:FixedStep", "routine:FixedStep",
                                                 "component:Update", "routine:NextFrame",
                                                 "system:PreLateUpdate", "component:LateUpdate",
                                                 "routine:EndOfFrame", "system:Render"}));
}

TEST_F(FrameLoopTest, SystemsRunInTheTablesOrderWhateverOrderTheyRegisteredIn) {
    const auto order = SystemOrder();
    ASSERT_FALSE(order.empty());
    // The first system of the table twice (registered first and last), the rest backwards.
    Add(order.front(), "first-a");
    // Tests i before lowering it, so it runs from the last index down to 1 and leaves out index 0,
    // which is added by hand as first-a and first-b. Those two share an id and so must keep the
    // order they registered in.
    for (size_t i = order.size(); i-- > 1;)
        Add(order[i], "rank" + std::to_string(i));
    Add(order.front(), "first-b");
    std::vector<std::string> expected{"first-a", "first-b"};
    for (size_t i = 1; i < order.size(); ++i)
        expected.push_back("rank" + std::to_string(i));

    // Two frames of 1/60 s hold a single fixed step, so FixedStep is expected once and the
    // per-frame hooks twice. Reset then shuts each system down, in the same order.
    Frames(2);
    FrameLoop::Reset();
    for (const char* hook : {"FrameBegin", "PreLateUpdate", "Render"}) {
        std::vector<std::string> twice = expected;
        twice.insert(twice.end(), expected.begin(), expected.end());
        EXPECT_EQ(CallersOf(hook), twice) << hook;
    }
    EXPECT_EQ(CallersOf("FixedStep"), expected);
    EXPECT_EQ(CallersOf("Shutdown"), expected);
}

class Thrower : public Component {
  public:
    void Update() override { throw std::runtime_error("broken update"); }
};

// With the profiler on, each component type's phase and each system's hook is charged with its
// calls, and the frame behaves as without it: the same calls in the same order, and a throwing
// component is reported while the ones after it still run.
TEST_F(FrameLoopTest, TheProfilerChargesEveryCallAndChangesNothing) {
    Add(SystemId::Physics, "system");
    GameObject::Create("T")->AddComponent<Thrower>();
    GameObject::Create("A")->AddComponent<Phases>();
    GameObject::Create("B")->AddComponent<Phases>();
    // The warm-up frame has no fixed step, but the next two have one each (0.0333 s, then 0.0133 +
    // 0.0167 = 0.03 s), so the plain and the profiled frame can be compared entry by entry.
    Frames(1);
    g_calls.clear();
    Frames(1);
    const std::vector<std::string> plain = g_calls;
    g_calls.clear();
    FrameProfile::Clear();
    FrameProfile::SetEnabled(true);
    Frames(1);
    FrameProfile::SetEnabled(false);
    EXPECT_EQ(g_calls, plain);
    std::map<std::string, int64_t> calls;
    for (const auto& e : FrameProfile::Totals())
        calls[e.name] = e.calls;
    // Two components of one type share an entry. Indexing a missing name yields 0, so an uncharged
    // phase fails the comparison instead of throwing.
    EXPECT_EQ(calls["Update Phases"], 2);
    EXPECT_EQ(calls["LateUpdate Phases"], 2);
    EXPECT_EQ(calls["Update Thrower"], 1);
    EXPECT_EQ(calls["Physics FrameBegin"], 1);
    EXPECT_EQ(calls["Physics Render"], 1);
    EXPECT_EQ(calls["Routines Update"], 1);
    FrameProfile::Clear();
}

// A component's routine is charged to the component's type at each resume, in every phase it
// waits for; a routine without an owner stays in its phase's total.
TEST_F(FrameLoopTest, TheProfilerChargesAComponentsRoutinesToItsType) {
    auto* c = GameObject::Create("A")->AddComponent<Phases>();
    c->StartRoutine(Note<NextFrame>("routine:NextFrame"));
    c->StartRoutine(Note<WaitForEndOfFrame>("routine:EndOfFrame"));
    Routines::Start(Note<NextFrame>("free:NextFrame"));
    // Brings the routines to their first waits with the profiler off, so that each of the three
    // measured frames resumes each routine once.
    Frames(1);
    FrameProfile::Clear();
    FrameProfile::SetEnabled(true);
    Frames(3);
    FrameProfile::SetEnabled(false);
    std::map<std::string, int64_t> calls;
    for (const auto& e : FrameProfile::Totals()) {
        calls[e.name] = e.calls;
        EXPECT_GE(e.seconds, 0.0) << e.name;
    }
    // Two owned routines over three frames. The phase entries below count passes through the
    // phase, not routines: two routines resume in Update, yet it shows 3.
    EXPECT_EQ(calls["Routine Phases"], 6);
    EXPECT_EQ(calls["Routines Update"], 3);
    EXPECT_EQ(calls["Routines EndOfFrame"], 3);
    FrameProfile::Clear();
}

}  // namespace
