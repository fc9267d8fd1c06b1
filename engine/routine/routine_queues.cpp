/*
 * Keeps timed waits in a binary heap with the earliest end in front. Entries of routines that
 * moved on are not searched for: NoteStale counts them, and they go when they come due or in a
 * bulk sweep.
 */
#include "engine/routine/routine_queues.hpp"

#include <algorithm>

#include "engine/routine/routines.hpp"

namespace eng::routine_detail {

// Reversed on purpose, as the standard heap puts the largest in front; equal ends go by lower id.
bool TimedQueue::Later(const Item& a, const Item& b) {
    if (a.until != b.until) return a.until > b.until;
    return a.waiter.id > b.waiter.id;
}

void TimedQueue::Push(double until, const Waiter& waiter) {
    heap_.push_back({until, waiter});
    std::push_heap(heap_.begin(), heap_.end(), Later);
}

void TimedQueue::PopDue(double now, std::vector<Waiter>& due, StillQueued stillQueued) {
    while (!heap_.empty() && now >= heap_.front().until - kWaitSlack) {
        std::pop_heap(heap_.begin(), heap_.end(), Later);
        const Waiter waiter = heap_.back().waiter;
        heap_.pop_back();
        if (stillQueued(waiter)) {
            due.push_back(waiter);
        } else if (stale_ > 0) {
            --stale_;
        }
    }
}

void TimedQueue::DropStaleIfMany(StillQueued stillQueued) {
    constexpr size_t kFewStale = 64;
    // With 65 stale, a heap of 100 is swept (130 > 100) but one of 200 is not.
    if (stale_ <= kFewStale || stale_ * 2 <= heap_.size()) return;
    std::erase_if(heap_, [stillQueued](const Item& item) { return !stillQueued(item.waiter); });
    // Erasing breaks the heap order, so it is rebuilt.
    std::make_heap(heap_.begin(), heap_.end(), Later);
    stale_ = 0;
}

void TimedQueue::Clear() {
    heap_.clear();
    stale_ = 0;
}

}  // namespace eng::routine_detail
