/*
 * Queues pop-up card requests and decides when one may open its window. Enqueue checks a request
 * against its kind's policy and stores it in pending_; TryShowNext then picks the first card that
 * IsSafeNow accepts, and ShowPending runs its callback. Window signals arrive through
 * OnWindowChanged, which keeps currentReactiveWindow_ up to date and starts another pass. A window
 * must be registered for its state changes to reach the queue, and the policies must be filled in
 * before the cache is built, in Awake or at the first Enqueue.
 */
#include "game/ui/reactive_ui_dispatcher.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/ui/windows.hpp"

namespace {
constexpr const char* kStateSection = "reactiveUi";

eng::Ref<ReactiveUiDispatcher>& Stored() {
    static eng::Ref<ReactiveUiDispatcher> r;
    return r;
}

// Only these three window types take the card slot. Other registered windows merely trigger a new
// pass; a null pointer fails each cast and gives false.
bool IsReactiveWindow(Window* w) {
    return dynamic_cast<IucWindow*>(w) || dynamic_cast<ImportantEventsWindow*>(w) ||
           dynamic_cast<ExceptionWindow*>(w);
}

template <class W>
bool IsOpen() {
    W* w = W::Instance();
    return w && w->IsOpened();
}

bool IsOriginActive(ReactiveUiOrigin origin) {
    switch (origin) {
        case ReactiveUiOrigin::None:
            return false;
        case ReactiveUiOrigin::Game:
            return IsOpen<GameWindow>();
        // Main menu and game menu are the same MenuWindow, told apart by IsOpenedFromGame. IsOpen
        // runs first and rules out a null Instance().
        case ReactiveUiOrigin::MainMenu:
            return IsOpen<MenuWindow>() && !MenuWindow::Instance()->IsOpenedFromGame();
        case ReactiveUiOrigin::GameMenu:
            return IsOpen<MenuWindow>() && MenuWindow::Instance()->IsOpenedFromGame();
        case ReactiveUiOrigin::Settings:
            return IsOpen<SettingsWindow>();
        case ReactiveUiOrigin::Shop:
            return IsOpen<ShopWindow>();
    }
    return false;
}

// Values outside their enumeration, named in the error; empty for a sound policy.
std::string InvalidFields(const ReactiveUiPolicy& p) {
    std::string bad;
    auto add = [&bad](const char* field, int32_t v) {
        // The separator precedes the second and later entries only, giving for example "Kind=99,
        // SafeMoment=7".
        bad += (bad.empty() ? "" : ", ") + std::string(field) + "=" + std::to_string(v);
    };
    // An empty name from EnumName marks a value outside the enumeration, so testing the first
    // character is enough.
    if (!*EnumName(p.Kind())) add("Kind", static_cast<int32_t>(p.Kind()));
    if (!*EnumName(p.SafeMoment())) add("SafeMoment", static_cast<int32_t>(p.SafeMoment()));
    if (!*EnumName(p.SameKindPolicy()))
        add("SameKindPolicy", static_cast<int32_t>(p.SameKindPolicy()));
    return bad;
}

// Clears the running mark however the pass ends.
struct RunningMark {
    bool& flag;
    explicit RunningMark(bool& f) : flag(f) { flag = true; }
    ~RunningMark() { flag = false; }
};

eng::Task<void> EndOfFrame(ReactiveUiDispatcher* d) {
    co_await eng::WaitForEndOfFrame{};
    d->DispatchEndOfFrame();
}
}  // namespace

ReactiveUiDispatcher* ReactiveUiDispatcher::Instance() {
    // The search runs only while nothing is stored, and its result is kept for later calls. It can
    // still end in null, without an error.
    if (!Stored()) Stored() = eng::FindObjectOfType<ReactiveUiDispatcher>();
    return Stored().Get();
}

ReactiveUiDispatcher* ReactiveUiDispatcher::EnsureInstance(eng::GameObject* gameObject) {
    if (ReactiveUiDispatcher* d = Stored().Get()) return d;
    if (!gameObject) throw std::invalid_argument("gameObject");
    auto* d = gameObject->GetComponent<ReactiveUiDispatcher>();
    if (!d) {
        eng::Log::Error(std::string(kPrefix) + " ReactiveUiDispatcher is missing on '" +
                        gameObject->GetName() + "'.");
        return nullptr;
    }
    Stored() = d;
    return d;
}

void ReactiveUiDispatcher::Awake() {
    ReactiveUiDispatcher* existing = Stored().Get();
    // A second dispatcher removes itself before it registers anything, so the first one keeps its
    // queue and its dump section.
    if (existing && existing != this) {
        eng::Object::Destroy(this);
        return;
    }
    Stored() = this;
    BuildPolicyCache();
    StateDump::Register(
        kStateSection, [this] { return StateSection(); }, this);
}

eng::Json ReactiveUiDispatcher::StateSection() const {
    eng::Json pending = eng::Json::array();
    // Enqueue sorts after adding and removals keep the order, so the list can be written out as it
    // stands.
    for (const Pending& p : pending_)
        pending.push_back(EnumName(p.request.Kind()));
    Window* current = currentReactiveWindow_.Get();
    return eng::Json{
        {"policies", kindToPolicy_.size()},
        {"pending", pending},
        {"current", current ? eng::Json(current->gameObject()->GetName()) : eng::Json()}};
}

void ReactiveUiDispatcher::BuildPolicyCache() {
    kindToPolicy_.clear();
    // Set even if policies turn out faulty, so that Enqueue does not rebuild and log the same
    // errors for each request.
    cacheBuilt_ = true;
    for (const ReactiveUiPolicy& p : policies) {
        const std::string bad = InvalidFields(p);
        if (!bad.empty()) {
            eng::Log::Error(std::string(kPrefix) + " invalid policy: " + bad + ".");
            continue;
        }
        // emplace leaves an existing entry alone, so the first of two policies for a kind wins and
        // the later one is only logged.
        if (!kindToPolicy_.emplace(p.Kind(), p).second) {
            eng::Log::Error(std::string(kPrefix) + " duplicate policy: Kind=" + EnumName(p.Kind()) +
                            ".");
            continue;
        }
        // The policy stays in the cache despite the warning. IsOriginActive answers false for
        // None, so IsSafeNow refuses such a card in each pass.
        if (p.SafeMoment() == ReactiveUiSafeMoment::WhenOriginWindowActive)
            eng::Log::Warning(std::string(kPrefix) +
                              " policy never shows: Kind=" + EnumName(p.Kind()) +
                              ", SafeMoment=WhenOriginWindowActive; cards come with Origin=None.");
    }
    // This also reports kinds whose policy was rejected above: a sole policy with a valid Kind but
    // a bad SafeMoment gives two errors, "invalid" and then "missing".
    for (ReactiveUiKind k : kAllReactiveUiKinds)
        if (!kindToPolicy_.count(k))
            eng::Log::Error(std::string(kPrefix) + " missing policy: Kind=" + EnumName(k) + ".");
}

const ReactiveUiPolicy* ReactiveUiDispatcher::FindPolicy(ReactiveUiKind kind) const {
    auto it = kindToPolicy_.find(kind);
    return it == kindToPolicy_.end() ? nullptr : &it->second;
}

void ReactiveUiDispatcher::Info(const std::string& message) const {
    if (logInfo) eng::Log::Info(std::string(kPrefix) + " " + message);
}

std::string ReactiveUiDispatcher::Describe(const ReactiveUiRequest& r) const {
    return std::string("Kind=") + EnumName(r.Kind()) + ", Target=" + r.TargetName() +
           ", Origin=" + EnumName(r.Origin());
}

bool ReactiveUiDispatcher::IsStale(const ReactiveUiRequest& r) {
    // The window is tested first, so the relevance test is not run for a card whose target is
    // gone.
    return !r.TargetWindow() || !r.IsStillRelevant();
}

void ReactiveUiDispatcher::DropStale() {
    // Walking from the back keeps the indexes still to be visited valid: erasing entry 2 moves old
    // entry 3, which has already been checked.
    for (size_t i = pending_.size(); i-- > 0;) {
        if (!IsStale(pending_[i].request)) continue;
        // Info tests logInfo as well; testing it here saves building the text when logging is off.
        if (logInfo) Info("drop-stale: " + Describe(pending_[i].request) + ", Phase=queue.");
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ReactiveUiDispatcher::SortPending() {
    // std::sort is not stable, so enqueueOrder settles ties. Priorities 5, 9, 5 enqueued as 0, 1,
    // 2 come out as 1, 0, 2.
    std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        if (a.policy.Priority() != b.policy.Priority())
            return a.policy.Priority() > b.policy.Priority();
        return a.enqueueOrder < b.enqueueOrder;
    });
}

bool ReactiveUiDispatcher::IsSafeNow(const ReactiveUiPolicy& policy,
                                     ReactiveUiOrigin origin) const {
    const bool slotTaken = currentReactiveWindow_.Get() != nullptr;
    // CanInterruptCurrent only lifts this first barrier. The other moments below ask for a free
    // slot again, so in effect it lets just Immediate cards open over a showing one.
    if (slotTaken && !policy.CanInterruptCurrent()) return false;
    switch (policy.SafeMoment()) {
        case ReactiveUiSafeMoment::Immediate:
            return true;
        case ReactiveUiSafeMoment::WhenSlotFree:
            return !slotTaken;
        case ReactiveUiSafeMoment::WhenGameWindowActive:
            return !slotTaken && IsOpen<GameWindow>();
        case ReactiveUiSafeMoment::WhenOriginWindowActive:
            return !slotTaken && IsOriginActive(origin);
    }
    return false;
}

// Called before the new request is stored, so a match is always an older card. Besides answering,
// it may remove pending cards: with ReplacePending, two waiting cards of the kind are erased and
// the log says Removed=2.
bool ReactiveUiDispatcher::PassesSameKind(const ReactiveUiRequest& r,
                                          const ReactiveUiPolicy& policy) {
    auto sameKind = [&r](const Pending& p) { return p.request.Kind() == r.Kind(); };
    switch (policy.SameKindPolicy()) {
        case ReactiveUiSameKindPolicy::KeepAll:
            return true;
        case ReactiveUiSameKindPolicy::IgnoreNew:
            if (std::none_of(pending_.begin(), pending_.end(), sameKind)) return true;
            Info("skip: " + Describe(r) + ", Reason=same-kind-pending.");
            return false;
        case ReactiveUiSameKindPolicy::ReplacePending: {
            const size_t before = pending_.size();
            std::erase_if(pending_, sameKind);
            if (pending_.size() != before)
                Info(std::string("replace: Kind=") + EnumName(r.Kind()) +
                     ", Removed=" + std::to_string(before - pending_.size()) + ".");
            return true;
        }
    }
    return true;
}

void ReactiveUiDispatcher::Enqueue(const ReactiveUiRequest& request) {
    if (!cacheBuilt_) BuildPolicyCache();
    const ReactiveUiPolicy* found = FindPolicy(request.Kind());
    if (!found) {
        eng::Log::Error(std::string(kPrefix) + " missing policy: Kind=" + EnumName(request.Kind()) +
                        ".");
        return;
    }
    // FindPolicy points into kindToPolicy_, which a rebuild clears. The copy also travels with the
    // queued card, so a later rebuild does not change cards already waiting.
    const ReactiveUiPolicy policy = *found;
    DropStale();
    if (IsStale(request)) {
        Info("drop-stale: " + Describe(request) + ", Phase=enqueue.");
        return;
    }
    if (!PassesSameKind(request, policy)) return;
    // A card that may not queue is still accepted when it could show at this moment.
    if (!IsSafeNow(policy, request.Origin()) && !policy.CanQueue()) {
        Info("skip: " + Describe(request) + ", Reason=unsafe-and-cannot-queue.");
        return;
    }
    pending_.push_back(Pending{request, policy, nextEnqueueOrder_++});
    SortPending();
    if (logInfo)
        Info("enqueue: " + Describe(request) + ", Priority=" + std::to_string(policy.Priority()) +
             ", Pending=" + std::to_string(pending_.size()) + ".");
    if (policy.SafeMoment() == ReactiveUiSafeMoment::Immediate) {
        // This shows the best safe card, which need not be the one just added. During a running
        // pass it only asks for another round.
        TryShowNext();
    } else {
        // Further requests in the same frame find the routine running and just set the flag, so
        // several cards share one pass.
        isDispatchRequested_ = true;
        if (!dispatchRoutine_.IsRunning()) dispatchRoutine_ = StartRoutine(EndOfFrame(this));
    }
}

void ReactiveUiDispatcher::DispatchEndOfFrame() {
    if (!isDispatchRequested_) return;
    isDispatchRequested_ = false;
    TryShowNext();
}

void ReactiveUiDispatcher::TryShowNext() {
    if (isTryingShowNext_) {
        // Show callbacks and window signals can lead back here while a card is being shown. Noting
        // the request instead of recursing keeps pending_ under the control of one loop.
        retryShowNextRequested_ = true;
        return;
    }
    RunningMark mark(isTryingShowNext_);
    for (;;) {
        retryShowNextRequested_ = false;
        DropStale();
        SortPending();
        size_t next = pending_.size();
        // The list is sorted, so the first safe card is the best one. A blocked card of priority 9
        // does not hold up a safe one of priority 5.
        for (size_t i = 0; i < pending_.size(); ++i)
            if (IsSafeNow(pending_[i].policy, pending_[i].request.Origin())) {
                next = i;
                break;
            }
        if (next == pending_.size()) return;
        // The loop goes on after a stale or failed card, and also when showing one caused a nested
        // request, since the slot or the queue may have changed. It ends when no card is safe.
        if (ShowPending(next) && !retryShowNextRequested_) return;
    }
}

bool ReactiveUiDispatcher::ShowPending(size_t index) {
    // Copied and removed before the callback runs, because that callback may enqueue and so
    // reorder or reallocate pending_. A card that fails to open is not put back.
    const Pending p = pending_[index];
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
    if (IsStale(p.request)) {
        Info("drop-stale: " + Describe(p.request) + ", Phase=show.");
        return false;
    }
    if (logInfo)
        Info("show: " + Describe(p.request) + ", Priority=" + std::to_string(p.policy.Priority()) +
             ".");
    p.request.Show()();
    // Read again after the callback: success is judged by the window being open, not by the
    // callback returning.
    Window* target = p.request.TargetWindow();
    if (target && target->IsOpened()) {
        if (logInfo) Info("complete: " + Describe(p.request) + ".");
        return true;
    }
    eng::Log::Error(std::string(kPrefix) + " show-failed: " + Describe(p.request) +
                    ". Show did not open TargetWindow.");
    return false;
}

void ReactiveUiDispatcher::RegisterWindow(Window* window) {
    if (!window || windowStateHandlers_.count(window)) return;
    windowStateHandlers_[window] = window->ActiveStateChanged.Connect(
        [this](Window* w, Window::ActiveStateChangedArgs a) { OnWindowChanged(w, a.enabled); });
    // A window that was already open sent its signal before the connection existed, so its opening
    // is replayed here to claim the slot and start a pass.
    if (window->IsOpened()) OnWindowChanged(window, true);
}

void ReactiveUiDispatcher::UnregisterWindow(Window* window) {
    auto it = windowStateHandlers_.find(window);
    if (it == windowStateHandlers_.end()) return;
    windowStateHandlers_.erase(it);
    // An unregistered window is no longer tracked, so the slot it holds is released here and
    // offered to the next card.
    if (currentReactiveWindow_.Get() == window) {
        currentReactiveWindow_ = nullptr;
        TryShowNext();
    }
}

void ReactiveUiDispatcher::OnWindowChanged(Window* window, bool opened) {
    if (IsReactiveWindow(window)) {
        // A close frees the slot only if that window still holds it. If B opened over A, A closing
        // later leaves the slot with B.
        if (opened)
            currentReactiveWindow_ = window;
        else if (currentReactiveWindow_.Get() == window)
            currentReactiveWindow_ = nullptr;
    }
    TryShowNext();
}

void ReactiveUiDispatcher::Clear() {
    windowStateHandlers_.clear();
    kindToPolicy_.clear();
    pending_.clear();
    currentReactiveWindow_ = nullptr;
    isDispatchRequested_ = false;
    // Makes the next Enqueue rebuild the policies, since the map was emptied above.
    cacheBuilt_ = false;
}

void ReactiveUiDispatcher::OnDestroy() {
    StateDump::Unregister(kStateSection, this);
    Clear();
    // Only the stored instance clears the reference; a duplicate destroyed from Awake must leave
    // the first one in place.
    if (Stored().Get() == this) Stored().Reset();
}
