/*
 * Claims the place of the single interface root, prepares its windows in stages and picks the one
 * to open first. The claim is the reference in Stored(): Awake sets it, Instance fills it by a
 * search when it is empty, and OnDestroy gives it up. Awake hides the windows and Bootstrap later
 * initialises them, closes the rest and opens the first; the loading card can be shown in between
 * because it is initialised on its own.
 */
#include "game/ui/ui_bootstrap.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/ui_layout.hpp"
#include "game/foundation/singleton.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/foundation/window_locale.hpp"
#include "game/ui/exception_panel.hpp"
#include "game/ui/reactive_ui_dispatcher.hpp"
#include "game/ui/screen_dump.hpp"
#include "game/ui/windows.hpp"

namespace {
eng::Ref<UIBootstrap>& Stored() {
    static eng::Ref<UIBootstrap> r;
    return r;
}
// Kept outside the component, so the flag outlasts the interface root; only SetHasException
// changes it.
bool g_hasException = false;
constexpr const char* kStateSection = "windows";
constexpr const char* kDrawnSection = "drawn";

// The open window (by its object's name) and the game clock's scale it left.
eng::Json WindowsSection() {
    Window* opened = Window::OpenedWindow();
    return eng::Json{{"opened", opened ? eng::Json(opened->gameObject()->GetName()) : eng::Json()},
                     {"timeScale", eng::Time::timeScale()}};
}

template <class T>
T* FirstUnder(eng::GameObject* root) {
    return root->GetComponentInChildren<T>(true);
}
}  // namespace

UIBootstrap* UIBootstrap::Instance() {
    // Searches the scenes only while no live root is stored. The search can find a root whose
    // Awake has not run yet, which is why Awake accepts a stored reference to itself.
    if (!Stored()) Stored() = eng::FindObjectOfType<UIBootstrap>();
    return Stored().Get();
}

bool UIBootstrap::HasException() {
    return g_hasException;
}
void UIBootstrap::SetHasException(bool v) {
    g_hasException = v;
}

void UIBootstrap::Awake() {
    UIBootstrap* existing = Stored().Get();
    eng::GameObject* root = gameObject()->transform()->root()->gameObject();
    if (existing && existing != this) {
        // One interface root per process.
        DeactivateAndDestroyRoot(*this);
        return;
    }
    Stored() = this;
    // `this` is passed as the owner, and OnDestroy hands over the same pointer to unregister the
    // sections.
    StateDump::Register(kStateSection, &WindowsSection, this);
    StateDump::Register(kDrawnSection, &DrawnWidgets, this);
    if (!root->transform()->parent()) eng::DontDestroyOnLoad(root);
    eng::ui::UiLayout::BuildAll(gameObject());
    if (!exceptionWindow) exceptionWindow = FirstUnder<ExceptionWindow>(gameObject());
    if (!exceptionPanel) exceptionPanel = FirstUnder<ExceptionPanel>(gameObject());
    if (!previewWindow) previewWindow = FirstUnder<PreviewWindow>(gameObject());
    // Nothing but the crash window and the loading card shows before progress is loaded.
    for (Window* w : gameObject()->GetComponentsInChildren<Window>(true))
        if (w != static_cast<Window*>(exceptionWindow) && w != static_cast<Window*>(previewWindow))
            w->gameObject()->SetActive(false);
    // The crash screen works from here on, even during start-up.
    if (exceptionWindow) exceptionWindow->OnInitializeUI();
    if (exceptionPanel) exceptionPanel->OnInitializeUI();
}

UIBootstrap* UIBootstrap::Running() {
    return Stored().Get();
}

bool UIBootstrap::IsGameWindowOpen() const {
    Window* opened = Window::OpenedWindow();
    // The null test matters: with no window open and no game window present, two null pointers
    // would compare equal and count as open.
    return opened && opened == GameWindow::Instance();
}

void UIBootstrap::OnDestroy() {
    // A duplicate root that Awake turned away also ends up here; it must leave the first root's
    // reference and dump sections alone.
    if (Stored().Get() != this) return;
    Stored().Reset();
    StateDump::Unregister(kStateSection, this);
    StateDump::Unregister(kDrawnSection, this);
}

void UIBootstrap::ShowCloudSaveLoading() {
    if (!previewWindow) return;
    // Initialising comes before opening, because Window::Open lists the window in Instances and
    // Window::OnInitializeUI skips a listed window, which would leave its children uncollected.
    previewWindow->OnInitializeUI();
    previewWindow->Open();
}

void UIBootstrap::HideCloudSaveLoading() {
    if (previewWindow) previewWindow->CloseWindow();
}

bool UIBootstrap::IsLoadingShown() const {
    return previewWindow && previewWindow->IsOpened();
}

void UIBootstrap::InitializeUI() {
    if (isInitialized_) return;
    // Set before the work starts, so a call made from within an element's initialisation returns
    // at once.
    isInitialized_ = true;
    const auto windows = gameObject()->GetComponentsInChildren<Window>(true);
    for (Window* w : windows)
        w->OnInitializeUI();
    // Then every other element, in hierarchy order; a window's label localisation is one.
    for (eng::Component* c : gameObject()->GetComponentsInChildren<eng::Component>(true)) {
        // Windows had their turn in the loop above.
        if (dynamic_cast<Window*>(c)) continue;
        // The interface is tried first and WindowLocale only after it, so a component that is both
        // is initialised once.
        if (auto* e = dynamic_cast<IInitializableUI*>(c))
            e->OnInitializeUI();
        else if (auto* locale = dynamic_cast<WindowLocale*>(c))
            locale->OnInitializeUI();
    }
}

void UIBootstrap::Bootstrap() {
    ReactiveUiDispatcher* dispatcher = ReactiveUiDispatcher::EnsureInstance(gameObject());
    InitializeUI();
    if (dispatcher)
        for (Window* w : gameObject()->GetComponentsInChildren<Window>(true))
            dispatcher->RegisterWindow(w);
    eng::Scene* scene = eng::SceneManager::GetActiveScene();
    const bool menu = scene && scene->name() == kMenuScene;
    // The scene's name decides: "Menu" starts with the menu window, and another name, or no active
    // scene, with the game window.
    Window* first = menu ? static_cast<Window*>(MenuWindow::Instance())
                         : static_cast<Window*>(GameWindow::Instance());
    // Closes whatever is still showing, such as the loading card; CloseWindow returns early for
    // windows that are already inactive and not opened.
    for (Window* w : gameObject()->GetComponentsInChildren<Window>(true))
        if (w != first) w->CloseWindow();
    if (!first) return;
    // Set before Open, so the source is in place when the window's OnOpen runs. `first` is the
    // menu window here, so the instance is not null.
    if (menu) MenuWindow::Instance()->openSource = MenuWindow::OpenSource::MainMenu;
    first->Open();
}
