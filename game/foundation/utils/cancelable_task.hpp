#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/routines.hpp"
#include "engine/routine/task.hpp"

namespace Tolmek {

// Read side of a cancellation: polled by an operation, or told through registered callbacks.
class CancellationToken {
  public:
    struct State {
        bool cancelled = false;
        std::vector<std::function<void()>> callbacks;
    };
    CancellationToken() = default;
    explicit CancellationToken(std::shared_ptr<State> s) : state_(std::move(s)) {}
    bool IsCancellationRequested() const { return state_ && state_->cancelled; }
    // Runs at once when already cancelled.
    void Register(std::function<void()> callback) const;

  private:
    std::shared_ptr<State> state_;
};

class CancellationSource {
  public:
    CancellationSource() : state_(std::make_shared<CancellationToken::State>()) {}
    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const { return state_->cancelled; }
    void Cancel();

  private:
    std::shared_ptr<CancellationToken::State> state_;
};

// Runs one cancellable operation at a time as a routine. Starting again cancels the running
// operation first; a cancelled operation ends quietly (its routine is stopped). A replaced
// operation never releases its successor's source. Do not restart or cancel the wrapper from
// inside its own operation.
class CancelableTask {
  public:
    using Operation = std::function<eng::Task<void>(CancellationToken)>;

    CancelableTask() = default;
    CancelableTask(const CancelableTask&) = delete;
    CancelableTask& operator=(const CancelableTask&) = delete;
    ~CancelableTask() { Cancel(); }

    void Start(Operation operation);
    void Cancel();
    bool IsRunning() const;

  private:
    struct Shared {
        std::unique_ptr<CancellationSource> source;
        uint64_t generation = 0;
    };
    static eng::Task<void> Run(std::shared_ptr<Shared> shared, uint64_t generation,
                               Operation operation, CancellationToken token);
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    eng::RoutineHandle routine_;
};

}  // namespace Tolmek
