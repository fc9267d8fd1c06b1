/*
 * Runs game-service sign-in for one shared authenticator, letting callers that arrive during an
 * attempt wait for the same result. Queued callbacks run after failure as well, so they must check
 * IsAuthenticated themselves.
 */
#include "game/foundation/social_authenticator.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/game_object.hpp"

namespace {
eng::Ref<SocialAuthenticator>& Stored() {
    static eng::Ref<SocialAuthenticator> r;
    return r;
}
}  // namespace

SocialAuthenticator* SocialAuthenticator::Instance() {
    if (!Stored()) Stored() = eng::FindObjectOfType<SocialAuthenticator>();
    return Stored().Get();
}

void SocialAuthenticator::Awake() {
    SocialAuthenticator* first = Instance();
    if (first && first != this) {
        eng::Object::Destroy(this);
        return;
    }
    Stored() = this;
}

void SocialAuthenticator::Authenticate(std::function<void()> onComplete) {
    if (isAuthenticated_) {
        if (onComplete) onComplete();
        return;
    }
    if (onComplete) queued_.push_back(std::move(onComplete));
    if (isRunning_) return;
    isRunning_ = true;
    isAuthEnd_ = false;
    // The reply may arrive after this component is destroyed; the reference then yields null and
    // only the log line is written.
    eng::Ref<SocialAuthenticator> self(this);
    eng::platform::GameService::Authenticate([self](bool ok) {
        if (SocialAuthenticator* a = self.Get()) a->Complete(ok);
        eng::Log::Info(std::string(kAuthLog) + (ok ? "True" : "False"));
    });
}

void SocialAuthenticator::Complete(bool success) {
    isRunning_ = false;
    isAuthenticated_ = success;
    isAuthEnd_ = true;
    AuthenticationCompleted.Emit(success);
    // The queue is emptied before the callbacks run, so one that calls Authenticate again after a
    // failure can queue itself without disturbing this loop.
    auto callbacks = std::move(queued_);
    queued_.clear();
    for (auto& cb : callbacks)
        cb();
}

void SocialAuthenticator::OnDestroy() {
    if (Stored().Get() == this) Stored().Reset();
}
