/*
 * Runs an operation as a routine and lets it be cancelled through a shared flag and callbacks.
 * Start cancels the previous run, then gives the new one its own source and generation number. Run
 * clears the source when the operation ends, which is what IsRunning observes.
 */
#include "game/foundation/utils/cancelable_task.hpp"

#include <exception>

#include "engine/core/log.hpp"

namespace Tolmek {

void CancellationToken::Register(std::function<void()> callback) const {
    if (!state_ || !callback) return;
    if (state_->cancelled)
        callback();
    else
        state_->callbacks.push_back(std::move(callback));
}

void CancellationSource::Cancel() {
    if (state_->cancelled) return;
    // Set before the callbacks run, so a nested Cancel returns at once and a late Register calls
    // its callback directly.
    state_->cancelled = true;
    // Moved into a local because a callback may destroy this source, as the one registered by
    // CancelableTask::Start does; the loop touches no member.
    auto callbacks = std::move(state_->callbacks);
    for (auto& cb : callbacks)
        cb();
}

void CancelableTask::Start(Operation operation) {
    Cancel();
    uint64_t generation = ++shared_->generation;
    shared_->source = std::make_unique<CancellationSource>();
    CancellationToken token = shared_->source->Token();
    // Cancelling the source releases it (only while it is still this wrapper's current one).
    std::weak_ptr<Shared> weak = shared_;
    // A strong pointer here would form an ownership cycle: Shared, source, state, callback and
    // back to Shared.
    token.Register([weak, generation] {
        if (auto s = weak.lock(); s && s->generation == generation) s->source.reset();
    });
    routine_ = eng::Routines::Start(Run(shared_, generation, std::move(operation), token));
}

void CancelableTask::Cancel() {
    if (shared_->source) shared_->source->Cancel();
    shared_->source.reset();
    if (routine_) routine_.Stop();
    routine_ = {};
}

bool CancelableTask::IsRunning() const {
    return shared_->source && !shared_->source->IsCancellationRequested();
}

// The by-value parameters live in the coroutine frame, keeping the shared state and the
// operation's captures alive across suspensions.
eng::Task<void> CancelableTask::Run(std::shared_ptr<Shared> shared, uint64_t generation,
                                    Operation operation, CancellationToken token) {
    bool failed = false;
    std::exception_ptr error;
    try {
        auto inner = operation(token);
        co_await inner;
    } catch (...) {
        failed = true;
        error = std::current_exception();
    }
    // A stale run has an older generation and leaves the newer source alone. This precedes the
    // rethrow so that a failed operation also stops counting as running.
    if (shared->generation == generation) shared->source.reset();
    if (failed) std::rethrow_exception(error);  // the routine runner logs it
}

}  // namespace Tolmek
