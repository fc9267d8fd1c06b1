#pragma once

#include "engine/core/signal.hpp"
#include "engine/routine/task.hpp"
#include "engine/scene/component.hpp"
#include "game/contracts/session_contracts.hpp"
#include "game/foundation/timer.hpp"

// Starts the game session once per process, on the persistent managers object: registers the
// managers at creation; at start initialises them in a fixed order, shows the loading window,
// runs sign-in and the choice of saved progress under one shared 5-second wait (counting
// unscaled time only while focused and not paused), starts advertising without waiting,
// bootstraps the interface and raises SessionInitialized.
class GameSessionCoordinator : public eng::Component, public ISessionCoordinator {
  public:
    static GameSessionCoordinator* Instance();
    // The live coordinator, without searching the scenes for one.
    static GameSessionCoordinator* Running();

    bool IsSessionReady() const override { return isSessionReady_; }
    void RequestStartGame() override;
    eng::Signal<> SessionInitialized;

    // Log texts.
    static constexpr const char* kBootstrapFailed =
        "Managers bootstrap failed. Game session startup was stopped.";
    static constexpr const char* kAuthFailed =
        "[Save] Google authentication failed; continuing with local progress without cloud access.";
    static constexpr const char* kWaitExpired =
        "[Save] Cloud startup wait expired; continuing with local progress. Late data will not be "
        "applied.";
    static constexpr float kStartupWaitSeconds = 5.0f;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // The start-up steps, public for tests.
    void InitializeManagers();
    eng::Task<void> InitializeSessionProgressAsync();
    eng::Task<void> WaitForStartupStepAsync(const std::function<bool()>& condition,
                                            Tolmek::Timer& timer);
    bool IsApplicationPaused() const { return isApplicationPaused_; }

  private:
    eng::Task<void> RunInitialStartup();
    void MarkSessionReady();

    bool isInitialStartupRun_ = false;
    bool isSessionReady_ = false;
    bool isApplicationPaused_ = false;
    bool hasApplicationResumed_ = false;
};

// Moves its object into the run-time scene "Core_Scene" (created when missing).
class CoreSceneObject : public eng::Component {
  public:
    static constexpr const char* kSceneName = "Core_Scene";
    void Start() override;
};

// Sets the first target frame rate (60).
class FrameRateUnlock : public eng::Component {
  public:
    void Start() override;
};
