// The save manager's side of the cloud. There is no cloud client yet, so no account is ever
// usable: the start-up check ends at once, nothing is read, and uploads are skipped. The cloud
// state below is what a client fills in.
#include "engine/core/log.hpp"
#include "game/session/core/save_log_texts.hpp"
#include "game/session/core/save_manager.hpp"

bool SaveManager::EnsureCloudAccount() {
    return false;
}

void SaveManager::ResetCloudState() {
    ++cloudGeneration;
    cloudAccountId.clear();
    startupCloudData.reset();
    pendingCloudRoot.reset();
    isPendingCloudSaveForced = false;
    cloudSaveTimer.SetToZero();
    isCloudBusy = false;
    isCloudClearRequested = false;
    hasCloudCheckCompleted = false;
}

void SaveManager::CheckStartupCloudSave() {
    if (hasCloudCheckCompleted) return;
    // Without a usable account there is nothing to wait for.
    if (!EnsureCloudAccount()) hasCloudCheckCompleted = true;
}

void SaveManager::OnAuthenticationCompleted(bool success) {
    if (!success) {
        ResetCloudState();
        hasCloudCheckCompleted = true;
    }
}

void SaveManager::QueueCloudSave(const SaveRoot& document, bool bypassCloudSaveInterval) {
    if (isSavingBlocked || isCloudSavingBlocked) return;
    if (!EnsureCloudAccount()) {
        eng::Log::Warning(SaveLog::kCloudSaveSkipped);
        return;
    }
    if (!bypassCloudSaveInterval && !cloudSaveTimer.Expired()) return;
    pendingCloudRoot = document;
    isPendingCloudSaveForced = isPendingCloudSaveForced || bypassCloudSaveInterval;
}
