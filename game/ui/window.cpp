/*
 * Keeps at most one window recorded as open and ties the game clock to it. Open closes the other
 * listed windows, activates its own object, tells the children, sets the time scale and then
 * announces the change; CloseWindow undoes this in a similar order. Once the crash window has
 * opened, g_exception refuses other windows until Teardown clears it.
 */
#include "game/ui/window.hpp"

#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"

namespace {
Window* g_opened = nullptr;
Window* g_exception = nullptr;
}  // namespace

std::vector<Window*>& Window::Instances() {
    static std::vector<Window*> v;
    return v;
}
Window* Window::OpenedWindow() {
    return g_opened;
}
Window* Window::ExceptionWindowInstance() {
    return g_exception;
}

bool Window::IsOpeningBlocked() const {
    return g_exception && g_exception != this;
}

void Window::Open() {
    if (IsOpeningBlocked()) return;
    // Claimed before the others are closed, so none of their close handlers can open another
    // window.
    if (IsExceptionWindow()) g_exception = this;
    auto& all = Instances();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
    // Iterates over a copy, because a close handler may add or remove windows in the list.
    const std::vector<Window*> others = all;
    for (Window* w : others)
        if (w != this) w->CloseWindow();
    // Asked again here and after the children are told, since those callbacks may have opened the
    // crash window.
    if (IsOpeningBlocked()) return;
    gameObject()->SetActive(true);
    for (IWindowChild* c : children_)
        c->WindowChangeState(true);
    if (IsOpeningBlocked()) return;
    isOpened_ = true;
    eng::Time::SetTimeScale(PauseTimeWhileOpen ? 0.0f : 1.0f);
    g_opened = this;
    OnOpen();
    ActiveStateChanged.Emit(this, ActiveStateChangedArgs{true});
}

void Window::CloseWindow() {
    if (g_exception == this) return;
    if (!gameObject()->activeSelf() && !isOpened_) return;
    for (IWindowChild* c : children_)
        c->WindowChangeState(false);
    gameObject()->SetActive(false);
    isOpened_ = false;
    // Only the recorded window resets the clock, so closing some other one does not end a pause.
    if (g_opened == this) {
        g_opened = nullptr;
        eng::Time::SetTimeScale(1.0f);
    }
    OnClose();
    ActiveStateChanged.Emit(this, ActiveStateChangedArgs{false});
}

void Window::OnInitializeUI() {
    auto& all = Instances();
    // Open lists a window too, so this has to run before the first Open for the children to be
    // collected.
    if (std::find(all.begin(), all.end(), this) != all.end()) return;
    children_ = gameObject()->GetComponentsInChildren<IWindowChild>(true);
    all.push_back(this);
    Initialize();
}

void Window::LateUpdate() {
    // The crash window holds the game clock stopped.
    if (g_exception == this && isOpened_) eng::Time::SetTimeScale(0.0f);
}

void Window::Teardown() {
    auto& all = Instances();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // The globals do not own the window and would dangle if they kept it.
    if (g_opened == this) g_opened = nullptr;
    if (g_exception == this) g_exception = nullptr;
}

Window::~Window() {
    // Often the second call after OnDestroy; it then finds nothing left to remove.
    Window::Teardown();
}

void Window::OnDestroy() {
    Teardown();
}
