#include "engine/routine/routines.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/exception.hpp"
#include "engine/core/log.hpp"
#include "engine/time/time.hpp"

namespace eng {
namespace {

enum class WaitKind { None, NextFrame, Fixed, EndOfFrame, Seconds, Realtime, Condition };

struct Entry {
    uint64_t id = 0;
    Task<void>::Handle root;
    std::coroutine_handle<> resumeAt;
    ObjectTokenPtr owner;
    bool hasOwner = false;
    WaitKind wait = WaitKind::None;
    int64_t frame = 0;
    double until = 0;
    std::function<bool()> condition;
    bool cancelled = false;
    bool running = false;
};

struct SchedulerState {
    std::vector<std::unique_ptr<Entry>> entries;
    uint64_t nextId = 1;
    Entry* current = nullptr;
};

SchedulerState& S() {
    static SchedulerState s;
    return s;
}

bool OwnerGone(const Entry& e) {
    return e.hasOwner && (!e.owner || !e.owner->alive || !e.owner->routinesAllowed);
}

void Finish(Entry& e) {
    if (e.root) {
        e.root.destroy();
        e.root = {};
    }
    e.cancelled = true;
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
        Finish(e);
        if (ex) ReportException(ex);
    } else if (e.cancelled) {
        Finish(e);
    }
}

void Compact() {
    auto& v = S().entries;
    std::erase_if(v, [](const std::unique_ptr<Entry>& e) { return e->cancelled && !e->running; });
}

bool Suspend(std::coroutine_handle<> h, WaitKind kind, double until = 0,
             std::function<bool()> cond = {}) {
    Entry* e = S().current;
    if (!e) {
        Log::Error("A routine wait was awaited outside a scheduled routine; continuing at once.");
        return false;
    }
    e->resumeAt = h;
    e->wait = kind;
    e->frame = Time::frameCount();
    e->until = until;
    e->condition = std::move(cond);
    return true;
}

}  // namespace

RoutineHandle Routines::Start(Task<void> task, ObjectTokenPtr owner) {
    if (!task.Valid()) return {};
    SchedulerState& s = S();
    auto entry = std::make_unique<Entry>();
    entry->id = s.nextId++;
    entry->root = task.Release();
    entry->hasOwner = owner != nullptr;
    entry->owner = std::move(owner);
    Entry* e = entry.get();
    s.entries.push_back(std::move(entry));
    if (OwnerGone(*e)) {
        Finish(*e);
        return {};
    }
    uint64_t id = e->id;
    Run(*e, e->root);
    return RoutineHandle(id);
}

void Routines::Resume(Phase phase) {
    SchedulerState& s = S();
    const int64_t frame = Time::frameCount();
    // Only routines that exist now; ones started meanwhile are looked at next time.
    const size_t n = s.entries.size();
    for (size_t i = 0; i < n && i < s.entries.size(); ++i) {
        Entry& e = *s.entries[i];
        if (e.cancelled || e.running) continue;
        if (OwnerGone(e)) {
            Finish(e);
            continue;
        }
        bool ready = false;
        switch (e.wait) {
            case WaitKind::NextFrame:
                ready = phase == Phase::Update && e.frame < frame;
                break;
            case WaitKind::Fixed:
                ready = phase == Phase::FixedStep;
                break;
            case WaitKind::EndOfFrame:
                ready = phase == Phase::EndOfFrame;
                break;
            case WaitKind::Seconds:
                ready = phase == Phase::Update && Time::time() >= e.until - kWaitSlack;
                break;
            case WaitKind::Realtime:
                ready =
                    phase == Phase::Update && Time::realtimeSinceStartup() >= e.until - kWaitSlack;
                break;
            case WaitKind::Condition:
                if (phase == Phase::Update) {
                    try {
                        ready = e.condition();
                    } catch (...) {
                        Finish(e);
                        ReportException(std::current_exception());
                        continue;
                    }
                }
                break;
            case WaitKind::None:
                break;
        }
        if (ready) Run(e, e.resumeAt);
    }
    Compact();
}

void Routines::StopAllOwnedBy(const ObjectToken* owner) {
    for (auto& e : S().entries)
        if (e->hasOwner && e->owner.get() == owner) {
            if (e->running) {
                e->cancelled = true;  // destroyed once it suspends
            } else {
                Finish(*e);
            }
        }
}

bool Routines::IsRunning(uint64_t id) {
    for (auto& e : S().entries)
        if (e->id == id) return !e->cancelled;
    return false;
}

void Routines::Stop(uint64_t id) {
    for (auto& e : S().entries)
        if (e->id == id) {
            if (e->running) {
                e->cancelled = true;
            } else {
                Finish(*e);
            }
        }
}

size_t Routines::Count() {
    size_t n = 0;
    for (auto& e : S().entries)
        if (!e->cancelled) ++n;
    return n;
}

void Routines::Reset() {
    auto& v = S().entries;
    // Destroying frames may run destructors that touch the scheduler; work on a moved-out list.
    auto old = std::move(v);
    v.clear();
    for (auto& e : old)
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
    return Suspend(h, WaitKind::Condition, 0, condition);
}

}  // namespace eng
