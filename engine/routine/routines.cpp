#include "engine/routine/routines.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/exception.hpp"
#include "engine/core/frame_profile.hpp"
#include "engine/core/log.hpp"
#include "engine/routine/routine_queues.hpp"
#include "engine/time/time.hpp"

namespace eng {
namespace {

using routine_detail::TimedQueue;
using routine_detail::Waiter;
using routine_detail::WaitKind;

struct Entry {
    uint64_t id = 0;
    Task<void>::Handle root;
    std::coroutine_handle<> resumeAt;
    ObjectTokenPtr owner;
    const std::type_info* ownerType = nullptr;
    bool hasOwner = false;
    WaitKind wait = WaitKind::None;
    // Counts suspensions; a queued waiter of an earlier suspension is stale.
    uint32_t serial = 0;
    // The awaiter's condition, which lives in the suspended frame.
    const std::function<bool()>* condition = nullptr;
    bool cancelled = false;
    bool running = false;
};

// Every live routine by id, the ids per owner in start order, and one queue per wait kind. A
// queue may hold waiters of routines that have ended or moved on; they are dropped when met.
struct SchedulerState {
    std::unordered_map<uint64_t, Entry> entries;
    std::unordered_map<const ObjectToken*, std::vector<uint64_t>> byOwner;
    std::vector<Waiter> nextFrame, fixed, endOfFrame, conditions;
    TimedQueue seconds, realtime;
    std::vector<Waiter> due;  // the pass in progress
    uint64_t nextId = 1;
    size_t live = 0;
    Entry* current = nullptr;
};

SchedulerState& S() {
    static SchedulerState s;
    return s;
}

Entry* Find(uint64_t id) {
    auto& entries = S().entries;
    auto it = entries.find(id);
    return it == entries.end() ? nullptr : &it->second;
}

bool IsQueued(const Waiter& w) {
    const Entry* e = Find(w.id);
    return e && e->serial == w.serial && !e->cancelled && !e->running;
}

bool OwnerGone(const Entry& e) {
    return e.hasOwner && (!e.owner || !e.owner->alive || !e.owner->routinesAllowed);
}

void MarkCancelled(Entry& e) {
    if (e.cancelled) return;
    e.cancelled = true;
    --S().live;
}

// Destroys the routine's frames. While they are destroyed the entry counts as running, so that a
// destructor stopping this routine leaves the entry in place.
void Finish(Entry& e) {
    if (auto root = std::exchange(e.root, {})) {
        const bool wasRunning = std::exchange(e.running, true);
        root.destroy();
        e.running = wasRunning;
    }
    MarkCancelled(e);
}

void Forget(Entry& e) {
    SchedulerState& s = S();
    if (e.hasOwner) {
        auto it = s.byOwner.find(e.owner.get());
        if (it != s.byOwner.end()) {
            std::erase(it->second, e.id);
            if (it->second.empty()) s.byOwner.erase(it);
        }
    }
    if (e.wait == WaitKind::Seconds) s.seconds.NoteStale();
    if (e.wait == WaitKind::Realtime) s.realtime.NoteStale();
    s.entries.erase(e.id);
}

// Ends a routine that is not running and forgets it.
void Retire(Entry& e) {
    Finish(e);
    if (!e.running) Forget(e);
}

void ReportException(std::exception_ptr ex) {
    try {
        std::rethrow_exception(ex);
    } catch (const std::exception& err) {
        Log::Exception(err);
    } catch (...) {
        Log::Exception("Unknown exception in routine", CaptureStack(1));
    }
}

// Resumes the entry's coroutine chain until its next suspension or completion.
void Run(Entry& e, std::coroutine_handle<> h) {
    SchedulerState& s = S();
    Entry* prev = s.current;
    s.current = &e;
    e.running = true;
    e.wait = WaitKind::None;
    h.resume();
    e.running = false;
    s.current = prev;
    if (e.root && e.root.done()) {
        auto ex = e.root.promise().exception;
        Retire(e);
        if (ex) ReportException(ex);
    } else if (e.cancelled) {
        Retire(e);
    }
}

bool Suspend(std::coroutine_handle<> h, WaitKind kind, double until = 0,
             const std::function<bool()>* condition = nullptr) {
    SchedulerState& s = S();
    Entry* e = s.current;
    if (!e) {
        Log::Error("A routine wait was awaited outside a scheduled routine; continuing at once.");
        return false;
    }
    e->resumeAt = h;
    e->wait = kind;
    e->condition = condition;
    const Waiter w{e->id, ++e->serial, Time::frameCount()};
    switch (kind) {
        case WaitKind::NextFrame:
            s.nextFrame.push_back(w);
            break;
        case WaitKind::Fixed:
            s.fixed.push_back(w);
            break;
        case WaitKind::EndOfFrame:
            s.endOfFrame.push_back(w);
            break;
        case WaitKind::Seconds:
            s.seconds.Push(until, w);
            break;
        case WaitKind::Realtime:
            s.realtime.Push(until, w);
            break;
        case WaitKind::Condition:
            s.conditions.push_back(w);
            break;
        case WaitKind::None:
            break;
    }
    return true;
}

// The routines that may be ready in the Update pass: a frame's waits from earlier frames, the
// timed waits that have come due and every condition wait.
void CollectUpdateWaiters(std::vector<Waiter>& due) {
    SchedulerState& s = S();
    const int64_t frame = Time::frameCount();
    size_t kept = 0;
    for (const Waiter& w : s.nextFrame) {
        if (w.frame < frame) {
            due.push_back(w);
        } else {
            s.nextFrame[kept++] = w;
        }
    }
    s.nextFrame.resize(kept);
    s.seconds.PopDue(Time::time(), due, IsQueued);
    s.realtime.PopDue(Time::realtimeSinceStartup(), due, IsQueued);
    due.insert(due.end(), s.conditions.begin(), s.conditions.end());
    s.conditions.clear();
}

// Resumes `w`'s routine if it is still waiting as queued, its owner still allows it and (for a
// condition wait) the condition holds.
void ResumeWaiter(const Waiter& w) {
    SchedulerState& s = S();
    Entry* e = Find(w.id);
    if (!e || e->serial != w.serial || e->cancelled || e->running) return;
    if (OwnerGone(*e)) {
        Retire(*e);
        return;
    }
    if (e->wait == WaitKind::Condition) {
        bool ready = false;
        try {
            ready = (*e->condition)();
        } catch (...) {
            Retire(*e);
            ReportException(std::current_exception());
            return;
        }
        if (!ready) {
            s.conditions.push_back(w);
            return;
        }
    }
    FrameProfile::Scope timed(FrameProfile::Enabled() && e->ownerType
                                  ? FrameProfile::NameOf("Routine", *e->ownerType)
                                  : nullptr);
    Run(*e, e->resumeAt);
}

}  // namespace

RoutineHandle Routines::Start(Task<void> task, ObjectTokenPtr owner,
                              const std::type_info* ownerType) {
    if (!task.Valid()) return {};
    SchedulerState& s = S();
    const uint64_t id = s.nextId++;
    Entry& e = s.entries[id];
    e.id = id;
    e.root = task.Release();
    e.hasOwner = owner != nullptr;
    e.owner = std::move(owner);
    e.ownerType = ownerType;
    ++s.live;
    if (e.hasOwner) s.byOwner[e.owner.get()].push_back(id);
    if (OwnerGone(e)) {
        Retire(e);
        return {};
    }
    Run(e, e.root);
    return RoutineHandle(id);
}

// One pass resumes, in start order, the routines that were waiting for this phase when it began;
// a routine that waits again, or starts, during the pass is looked at in a later one.
void Routines::Resume(Phase phase) {
    SchedulerState& s = S();
    std::vector<Waiter> due = std::move(s.due);
    due.clear();
    switch (phase) {
        case Phase::FixedStep:
            due.swap(s.fixed);
            break;
        case Phase::EndOfFrame:
            due.swap(s.endOfFrame);
            break;
        case Phase::Update:
            CollectUpdateWaiters(due);
            break;
    }
    if (!std::is_sorted(due.begin(), due.end(), routine_detail::ByStart))
        std::sort(due.begin(), due.end(), routine_detail::ByStart);
    for (const Waiter& w : due)
        ResumeWaiter(w);
    due.clear();
    s.due = std::move(due);  // kept for the next pass
    s.seconds.DropStaleIfMany(IsQueued);
    s.realtime.DropStaleIfMany(IsQueued);
}

void Routines::StopAllOwnedBy(const ObjectToken* owner) {
    SchedulerState& s = S();
    auto it = s.byOwner.find(owner);
    if (it == s.byOwner.end()) return;
    const std::vector<uint64_t> ids = std::move(it->second);
    s.byOwner.erase(it);
    for (uint64_t id : ids) {
        Entry* e = Find(id);
        if (!e) continue;
        e->hasOwner = false;  // already out of the owner's list
        if (e->running) {
            MarkCancelled(*e);  // destroyed once it suspends
        } else {
            Retire(*e);
        }
    }
}

bool Routines::IsRunning(uint64_t id) {
    const Entry* e = Find(id);
    return e && !e->cancelled;
}

void Routines::Stop(uint64_t id) {
    Entry* e = Find(id);
    if (!e) return;
    if (e->running) {
        MarkCancelled(*e);
    } else {
        Retire(*e);
    }
}

size_t Routines::Count() {
    return S().live;
}

void Routines::Reset() {
    SchedulerState& s = S();
    // Destroying frames may run destructors that touch the scheduler; work on moved-out state.
    auto old = std::move(s.entries);
    s.entries.clear();
    s.byOwner.clear();
    s.nextFrame.clear();
    s.fixed.clear();
    s.endOfFrame.clear();
    s.conditions.clear();
    s.seconds.Clear();
    s.realtime.Clear();
    s.live = 0;
    std::vector<Entry*> byStart;
    byStart.reserve(old.size());
    for (auto& [id, e] : old)
        byStart.push_back(&e);
    std::sort(byStart.begin(), byStart.end(),
              [](const Entry* a, const Entry* b) { return a->id < b->id; });
    for (Entry* e : byStart)
        if (e->root && !e->running) e->root.destroy();
}

bool RoutineHandle::IsRunning() const {
    return id_ && Routines::IsRunning(id_);
}
void RoutineHandle::Stop() {
    if (id_) Routines::Stop(id_);
}

bool NextFrame::await_suspend(std::coroutine_handle<> h) {
    return Suspend(h, WaitKind::NextFrame);
}
bool WaitForFixedUpdate::await_suspend(std::coroutine_handle<> h) {
    return Suspend(h, WaitKind::Fixed);
}
bool WaitForEndOfFrame::await_suspend(std::coroutine_handle<> h) {
    return Suspend(h, WaitKind::EndOfFrame);
}
bool WaitForSeconds::await_suspend(std::coroutine_handle<> h) {
    return Suspend(h, WaitKind::Seconds, Time::time() + seconds);
}
bool WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) {
    return Suspend(h, WaitKind::Realtime, Time::realtimeSinceStartup() + seconds);
}
bool WaitUntil::await_suspend(std::coroutine_handle<> h) {
    return Suspend(h, WaitKind::Condition, 0, &condition);
}

}  // namespace eng
