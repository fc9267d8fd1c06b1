#pragma once

#include <functional>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"

// Every scene load of the game goes through this one persistent coordinator. It refuses a second
// transition while one runs (unless asked not to), releases held items before the old scene goes,
// raises SceneChangeStarted/SceneChangeCompleted, and for the player's own scene change notifies
// the player manager and writes the device save before the load.
class SceneTransitionCoordinator : public eng::Component {
  public:
    struct TransitionOptions {
        bool notifyPlayerSceneChange = false;
        bool preventReentry = true;
        static TransitionOptions Default() { return {false, true}; }
    };

    static SceneTransitionCoordinator* Instance();

    void LoadScene(const std::string& name,
                   TransitionOptions options = TransitionOptions::Default());
    void LoadSceneAsync(const std::string& name,
                        TransitionOptions options = TransitionOptions::Default());
    bool TryStartTransition(TransitionOptions options);
    bool IsTransitionStarted() const { return isTransitionStarted_; }

    eng::Signal<> SceneChangeStarted;
    eng::Signal<> SceneChangeCompleted;

    // Raised for the player's own scene change before the device save; the player manager
    // (which sits above this layer) listens while it is registered.
    static eng::Signal<>& PlayerSceneChange();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    bool isTransitionStarted_ = false;
    eng::Connection sceneLoaded_;
};
