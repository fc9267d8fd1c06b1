#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace eng::routine_detail {

enum class WaitKind { None, NextFrame, Fixed, EndOfFrame, Seconds, Realtime, Condition };

// One suspension of a routine: its id (ids grow in start order), which suspension of it this is,
// and the frame in which it suspended.
struct Waiter {
    uint64_t id = 0;
    uint32_t serial = 0;
    int64_t frame = 0;
};

inline bool ByStart(const Waiter& a, const Waiter& b) {
    return a.id < b.id;
}

// Timed waits ordered by their end: popping what has come due touches only those waits.
// Waiters whose routine ended or moved on stay until they come due, or until they make up most
// of the queue.
class TimedQueue {
  public:
    using StillQueued = bool (*)(const Waiter&);

    void Push(double until, const Waiter& waiter);
    // Appends the waiters still queued whose end is at most kWaitSlack after `now`.
    void PopDue(double now, std::vector<Waiter>& due, StillQueued stillQueued);
    void NoteStale() { ++stale_; }
    void DropStaleIfMany(StillQueued stillQueued);
    void Clear();
    size_t Size() const { return heap_.size(); }

  private:
    struct Item {
        double until;
        Waiter waiter;
    };
    static bool Later(const Item& a, const Item& b);

    std::vector<Item> heap_;
    size_t stale_ = 0;
};

}  // namespace eng::routine_detail
