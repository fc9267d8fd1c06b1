#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/ui/reactive_ui.hpp"

class Window;

// The one queue of pop-up cards, on the interface root. Cards show one at a time, highest policy
// priority first (equal priorities in enqueue order), only when their kind's policy allows;
// a card whose target window is gone or whose relevance test fails is dropped unseen. An open
// card window (hint, important event, crash) occupies the slot; every registered window's open
// and close starts a new pass. `Immediate` cards show inside Enqueue, the others at the end of
// the frame. Policies with values outside their enumeration are logged and left out, so their
// kind counts as missing.
class ReactiveUiDispatcher : public eng::Component {
  public:
    static constexpr const char* kPrefix = "[ReactiveUiDispatcher]";

    std::vector<ReactiveUiPolicy> policies;
    bool logInfo = false;

    static ReactiveUiDispatcher* Instance();
    // The stored dispatcher, else the one on `gameObject` (stored); null with an error when the
    // object has none. Throws std::invalid_argument("gameObject") for a null object.
    static ReactiveUiDispatcher* EnsureInstance(eng::GameObject* gameObject);

    void Enqueue(const ReactiveUiRequest& request);
    void TryShowNext();
    void RegisterWindow(Window* window);
    void UnregisterWindow(Window* window);
    // The end-of-frame pass; does nothing unless a dispatch was requested this frame.
    void DispatchEndOfFrame();

    // Rebuilds the kind → policy cache from `policies`, logging what it leaves out.
    void BuildPolicyCache();
    const ReactiveUiPolicy* FindPolicy(ReactiveUiKind kind) const;
    size_t PendingCount() const { return pending_.size(); }
    Window* CurrentReactiveWindow() const { return currentReactiveWindow_.Get(); }
    bool IsDispatchRequested() const { return isDispatchRequested_; }
    // The snapshot section "reactiveUi": the number of policies in force, the pending kinds in
    // show order and the card window showing now.
    eng::Json StateSection() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    struct Pending {
        ReactiveUiRequest request;
        ReactiveUiPolicy policy;
        int64_t enqueueOrder = 0;
    };

    void Info(const std::string& message) const;
    std::string Describe(const ReactiveUiRequest& r) const;
    static bool IsStale(const ReactiveUiRequest& r);
    void DropStale();
    void SortPending();
    bool IsSafeNow(const ReactiveUiPolicy& policy, ReactiveUiOrigin origin) const;
    bool PassesSameKind(const ReactiveUiRequest& r, const ReactiveUiPolicy& policy);
    bool ShowPending(size_t index);
    void OnWindowChanged(Window* window, bool opened);
    void Clear();

    std::vector<Pending> pending_;
    std::map<Window*, eng::Connection> windowStateHandlers_;
    std::map<ReactiveUiKind, ReactiveUiPolicy> kindToPolicy_;
    eng::Ref<Window> currentReactiveWindow_;
    int64_t nextEnqueueOrder_ = 0;
    bool isTryingShowNext_ = false;
    bool retryShowNextRequested_ = false;
    bool isDispatchRequested_ = false;
    bool cacheBuilt_ = false;
    eng::RoutineHandle dispatchRoutine_;
};
