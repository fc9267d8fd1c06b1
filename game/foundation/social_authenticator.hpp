#pragma once

#include <functional>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"

// Game-service sign-in. Authenticate runs a callback at once when already signed in; otherwise it
// queues the callback and, unless a sign-in is running, starts one. On completion IsAuthenticated
// takes the outcome, IsAuthEnd turns true, AuthenticationCompleted is raised, then the queued
// callbacks run, and "AUTH True" or "AUTH False" is logged. A second authenticator removes itself
// when it is created.
class SocialAuthenticator : public eng::Component {
  public:
    static constexpr const char* kAuthLog = "AUTH ";
    void Awake() override;
    static SocialAuthenticator* Instance();

    void Authenticate(std::function<void()> onComplete = {});
    bool IsAuthEnd() const { return isAuthEnd_; }
    bool IsAuthenticated() const { return isAuthenticated_; }

    eng::Signal<bool> AuthenticationCompleted;

    void OnDestroy() override;

  private:
    void Complete(bool success);
    bool isAuthEnd_ = false;
    bool isAuthenticated_ = false;
    bool isRunning_ = false;
    std::vector<std::function<void()>> queued_;
};
