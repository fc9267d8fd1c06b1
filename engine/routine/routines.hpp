#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <typeinfo>

#include "engine/core/object_token.hpp"
#include "engine/routine/task.hpp"

namespace eng {

// Handle of a scheduled routine; stopping it destroys the routine's coroutine frames.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    bool IsRunning() const;
    void Stop();
    uint64_t Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

  private:
    uint64_t id_ = 0;
};

// Runs routines (Task<void>) on the main thread, resumed by the frame loop at fixed points:
// after Update (next frame, game seconds, real seconds, conditions), after each physics step
// (fixed step) and at the end of the frame. Within a pass the routines that are ready resume in
// the order they were started; a routine that starts or waits again during a pass is looked at
// in a later one. A pass touches only the routines waiting for it (timed waits are kept by their
// end, so only those that come due are looked at; condition waits are checked every Update), and
// Stop and IsRunning find a routine by its id. A routine with an owner token stops for good when
// the owner stops its routines, or, found when it comes due, when the owner died or stopped
// allowing routines. An exception that leaves a routine is written to the log as an exception and
// ends that routine only.
class Routines {
  public:
    // Runs `task` at once up to its first suspension. `ownerType`, the type of the component that
    // owns it, names it in the frame profile.
    static RoutineHandle Start(Task<void> task, ObjectTokenPtr owner = nullptr,
                               const std::type_info* ownerType = nullptr);
    static void StopAllOwnedBy(const ObjectToken* owner);
    static bool IsRunning(uint64_t id);
    static void Stop(uint64_t id);
    static size_t Count();

    enum class Phase { Update, FixedStep, EndOfFrame };
    // Frame loop only.
    static void Resume(Phase phase);
    // Destroys every routine (engine shutdown and tests).
    static void Reset();
};

// How far short of its end a timed wait may be and still end: a small fraction of a frame,
// far above the rounding of summed frame times and far below any wait a routine asks for.
inline constexpr double kWaitSlack = 1e-4;

// Awaitables. They suspend only inside a scheduled routine; awaited elsewhere they log an error
// and continue at once.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Game (scaled) seconds: frozen while the clock is stopped. A wait ends on the first frame whose
// time reaches its end, give or take kWaitSlack (so six 1/60 s frames make a 0.1 s wait).
struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Unscaled seconds, ended as WaitForSeconds is.
struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Continues once `condition` holds; checked at once and then after every Update.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    bool await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> c) : WaitUntil([c = std::move(c)] { return !c(); }) {}
};

}  // namespace eng
