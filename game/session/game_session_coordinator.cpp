/*
 * Runs the one-time start-up of the session and ties the managers' lifetime to one registered
 * instance. Awake claims that slot and resolves the managers; Start launches RunInitialStartup,
 * which initialises them, waits for sign-in and saved progress, bootstraps the interface and only
 * then marks the session ready. The pause and focus callbacks steer the clock of that wait. Two
 * small components at the end move an object into a run-time scene and set the frame rate.
 */
#include "game/session/game_session_coordinator.hpp"

#include <exception>

#include "engine/core/log.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/application.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/time.hpp"
#include "game/creatures/npc_manager.hpp"
#include "game/family/family_manager.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/singleton.hpp"
#include "game/foundation/social_authenticator.hpp"
#include "game/player/player_manager.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/skin_manager.hpp"
#include "game/save/manager/legacy_save_schema_dump.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"
#include "game/services/ad_manager.hpp"
#include "game/services/ads_creator.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/scene_selector.hpp"
#include "game/world/season_manager.hpp"

namespace {
// Built on first use, so it exists whatever the order of static initialisation.
eng::Ref<GameSessionCoordinator>& Registered() {
    static eng::Ref<GameSessionCoordinator> r;
    return r;
}
}  // namespace

GameSessionCoordinator* GameSessionCoordinator::Instance() {
    return Registered().Get();
}

GameSessionCoordinator* GameSessionCoordinator::Running() {
    return Registered().Get();
}

void GameSessionCoordinator::Awake() {
    GameSessionCoordinator* other = Registered().Get();
    // A duplicate leaves before it takes the slot or touches the managers, so its own OnDestroy
    // does not shut down those of the first coordinator.
    if (other && other != this) {
        DeactivateAndDestroyRoot(*this);
        return;
    }
    // Taken before the checks below, so a coordinator that stops with an error still holds the
    // slot and still begins the shutdown when destroyed.
    Registered() = this;
    if (UIBootstrap::HasException()) {
        SetEnabled(false);
        return;
    }
    Managers::ResolveManagers(gameObject());
    if (!Managers::IsInitialized()) {
        eng::Log::Error(kBootstrapFailed);
        SetEnabled(false);
        return;
    }
    eng::Log::Info("Managers registered: " + std::to_string(static_cast<int>(ManagerId::Count)) +
                   ".");
}

void GameSessionCoordinator::Start() {
    LegacySaveSchemaDump::Initialize();
    eng::Routines::Start(RunInitialStartup(), Token());
}

eng::Task<void> GameSessionCoordinator::RunInitialStartup() {
    if (isInitialStartupRun_ || UIBootstrap::HasException()) co_return;
    // Set before the first suspension, so a second run of this routine ends at once.
    isInitialStartupRun_ = true;
    InitializeManagers();
    UIBootstrap* ui = UIBootstrap::Instance();
    if (ui) ui->ShowCloudSaveLoading();
    // The exception is held back so that the loading window is hidden on success and failure
    // alike. Rethrowing it afterwards skips advertising, Bootstrap and MarkSessionReady, and the
    // session stays not ready.
    std::exception_ptr failure;
    try {
        co_await InitializeSessionProgressAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    // Instance is asked again because the interface may have gone while the routine was suspended.
    if ((ui = UIBootstrap::Instance())) ui->HideCloudSaveLoading();
    if (failure) std::rethrow_exception(failure);  // reaches the log as an unhandled exception
    // Advertising starts without being waited for.
    eng::Routines::Start(AdsCreator::InitializeServiceAsync());
    if ((ui = UIBootstrap::Instance())) ui->Bootstrap();
    MarkSessionReady();
}

void GameSessionCoordinator::InitializeManagers() {
    Managers::save()->Initialize(gameObject());
    Managers::player()->Init();
    Managers::npc()->Init();
    Managers::items()->Init();
    Managers::holes()->Init();
    Managers::family()->Init();
    Managers::season()->Init();
    Managers::quest()->Init();
    // The settings manager has nothing to initialise.
    Managers::ad()->Init();
    Managers::skin()->InitializeSkinConfigs();
    Managers::skin()->RefreshActiveSkin();
    // The service manager has nothing to initialise.
    eng::Log::Info("Managers initialised.");
}

eng::Task<void> GameSessionCoordinator::InitializeSessionProgressAsync() {
    SocialAuthenticator* auth = SocialAuthenticator::Instance();
    SaveManager* save = Managers::save();
    // One timer serves both waits: if sign-in takes 3 of the 5 seconds, the cloud check has at
    // most 2 left.
    Tolmek::Timer timer(kStartupWaitSeconds);
    // The reference shows whether the authenticator was destroyed during a wait, which the raw
    // pointer cannot; later uses of auth test it first.
    eng::Ref<SocialAuthenticator> authRef(auth);
    if (auth) auth->Authenticate();
    // Comes before the first wait, so local progress is chosen even if sign-in never ends.
    save->PrepareStartupSave();
    // Conditions are named locals: temporaries with destructors inside a co_await expression are
    // not safe with this compiler.
    const std::function<bool()> signInEnded = [authRef] {
        return !authRef || authRef->IsAuthEnd();
    };
    co_await WaitForStartupStepAsync(signInEnded, timer);
    // A sign-in still pending at the limit enters neither branch and leaves only the expiry
    // warning below.
    if (auth && authRef && auth->IsAuthenticated()) {
        save->CheckStartupCloudSave();
        const std::function<bool()> cloudChecked = [save] {
            return save->HasCompletedStartupCloudCheck();
        };
        co_await WaitForStartupStepAsync(cloudChecked, timer);
    } else if (!auth || !authRef || auth->IsAuthEnd()) {
        eng::Log::Warning(kAuthFailed);
    }
    if (timer.Expired() && !save->HasCompletedStartupCloudCheck()) eng::Log::Warning(kWaitExpired);
    save->CompleteStartupSave();
}

eng::Task<void> GameSessionCoordinator::WaitForStartupStepAsync(
    const std::function<bool()>& condition, Tolmek::Timer& timer) {
    // The condition is tested before the clock, so a step that is already done costs no frame.
    while (!condition() && !timer.Expired()) {
        co_await eng::NextFrame{};
        // The first frame after a return is not counted, because its delta may span the absence: a
        // 10-second pause would use up all 5 seconds in one tick.
        if (hasApplicationResumed_) {
            hasApplicationResumed_ = false;
        } else if (!isApplicationPaused_ && eng::Application::isFocused()) {
            timer.Tick(eng::Time::unscaledDeltaTime());
        }
    }
}

void GameSessionCoordinator::MarkSessionReady() {
    // Set before the signal, so a handler that asks IsSessionReady gets true.
    isSessionReady_ = true;
    eng::Log::Info("Game session is ready.");
    SessionInitialized.Emit();
}

void GameSessionCoordinator::RequestStartGame() {
    if (UIBootstrap::HasException()) return;
    if (SceneTransitionCoordinator* t = SceneTransitionCoordinator::Instance())
        t->LoadSceneAsync(SceneSelector::GetGameSceneName());
}

void GameSessionCoordinator::OnApplicationPause(bool paused) {
    isApplicationPaused_ = paused;
    hasApplicationResumed_ = !paused;
}

void GameSessionCoordinator::OnApplicationFocus(bool focused) {
    // Losing focus merely clears the mark; the wait reads isFocused itself to stop the clock.
    hasApplicationResumed_ = focused;
}

void GameSessionCoordinator::OnApplicationQuit() {
    if (Registered().Get() == this) Managers::BeginShutdown();
}

void GameSessionCoordinator::OnDestroy() {
    if (Registered().Get() == this) {
        // This can follow OnApplicationQuit, so BeginShutdown has to bear being called twice.
        Managers::BeginShutdown();
        Registered().Reset();
    }
}

void CoreSceneObject::Start() {
    eng::Scene* scene = eng::SceneManager::GetSceneByName(kSceneName);
    if (!scene) scene = eng::SceneManager::CreateScene(kSceneName);
    // Detached first, so the object moves alone and its former parent stays where it is.
    transform()->SetParent(nullptr, true);
    eng::SceneManager::MoveGameObjectToScene(gameObject(), scene);
}

void FrameRateUnlock::Start() {
    eng::Application::SetTargetFrameRate(60);
}
