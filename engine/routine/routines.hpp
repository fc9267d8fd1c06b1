#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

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
// (fixed step) and at the end of the frame. A routine with an owner token stops for good when the
// owner dies or stops allowing routines. An exception that leaves a routine is written to the log
// as an exception and ends that routine only.
class Routines {
  public:
    // Runs `task` at once up to its first suspension.
    static RoutineHandle Start(Task<void> task, ObjectTokenPtr owner = nullptr);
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

// Game (scaled) seconds: frozen while the clock is stopped.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Unscaled seconds.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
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
