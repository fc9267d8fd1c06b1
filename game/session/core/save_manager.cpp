/*
 * Tracks startup readiness and announces it through DataLoaded.
 */
#include "game/session/core/save_manager.hpp"

#include "game/services/auth/social_authenticator.hpp"

void SaveManager::Initialize(eng::GameObject*) {
    if (SocialAuthenticator* auth = SocialAuthenticator::Instance())
        authConnection_ = auth->AuthenticationCompleted.Connect([](bool) {});
}

void SaveManager::PrepareStartupSave() {}

void SaveManager::CheckStartupCloudSave() {
    hasCompletedStartupCloudCheck_ = true;
}

void SaveManager::CompleteStartupSave() {
    if (isReady_) return;
    // Set before the signal, so listeners find the manager ready; the guard above stops a repeated
    // call from raising it again.
    isReady_ = true;
    DataLoaded.Emit(false);
}

void SaveManager::SaveMain(bool, bool) {}

void SaveManager::OnDestroy() {
    authConnection_.Disconnect();
    ManagerSingleton<SaveManager>::OnDestroy();
}
