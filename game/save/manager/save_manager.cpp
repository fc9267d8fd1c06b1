/*
 * Applies one chosen save document to the saveable modules at start-up and afterwards decides when
 * a new one is written. PrepareStartupSave only parks the local result in members;
 * CompleteStartupSave weighs it against the cloud data, and that path and LoadLocalSave both end
 * in FinalizeLoadedSave. SaveMain and RequestSaveMain do nothing useful until that step has marked
 * the load attempt as complete. Requests just set flags, which the end-of-frame routine turns into
 * a single SaveMain call. A module that throws from its load callback sets isSavingBlocked, and
 * SaveMain then returns without writing.
 */
#include "game/save/manager/save_manager.hpp"

#include <exception>

#include "engine/core/exception.hpp"
#include "engine/core/log.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/application.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/language_setting.hpp"
#include "game/foundation/social_authenticator.hpp"
#include "game/save/json/files/save_file_storage.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/manager/save_log_texts.hpp"

namespace {

using Tolmek::SaveSystem::Json::DescribeException;
using Tolmek::SaveSystem::Json::ISaveModuleBinding;
using Tolmek::SaveSystem::Json::ModuleReadResult;
using Tolmek::SaveSystem::Json::SaveFileStorage;

}  // namespace

const char* SaveManager::SourceName(LoadedSaveSource source) {
    switch (source) {
        case LoadedSaveSource::LocalJson:
            return "LocalJson";
        case LoadedSaveSource::LocalJsonBackup:
            return "LocalJsonBackup";
        case LoadedSaveSource::LocalLegacy:
            return "LocalLegacy";
        case LoadedSaveSource::Cloud:
            return "Cloud";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "LocalJson";
}

SaveManager::SaveManager() = default;

SaveManager::~SaveManager() = default;

SaveManager::SaveFilePaths SaveManager::Paths() const {
    return SaveFilePaths::ForDataFolder(eng::Application::persistentDataPath());
}

void SaveManager::Initialize(eng::GameObject* managersObject) {
    CacheSaveables(managersObject);
    // Cutting the old connection first keeps a repeated Initialize from leaving two handlers. The
    // handler captures a bare this, so OnDestroy has to disconnect it too.
    authConnection.Disconnect();
    socialAuthenticator = SocialAuthenticator::Instance();
    if (SocialAuthenticator* auth = socialAuthenticator.Get()) {
        authConnection = auth->AuthenticationCompleted.Connect(
            [this](bool success) { OnAuthenticationCompleted(success); });
    }
}

void SaveManager::CacheSaveables(eng::GameObject* managersObject) {
    // The order found here is the order in which modules are applied and notified. A null object
    // leaves the list empty, so a later load touches no module.
    saveables.clear();
    if (!managersObject) return;
    for (eng::Component* component :
         managersObject->GetComponentsInChildren<eng::Component>(true)) {
        // Each entry pairs the raw interface pointer with a reference to its component, because
        // the pointer alone cannot tell when the component is gone; Get() checks the reference
        // first.
        if (auto* module = dynamic_cast<ISaveable*>(component))
            saveables.push_back({eng::Ref<eng::Component>(component), module});
    }
}

std::vector<ISaveable*> SaveManager::Saveables() const {
    std::vector<ISaveable*> modules;
    for (const SaveableEntry& entry : saveables)
        if (ISaveable* module = entry.Get()) modules.push_back(module);
    return modules;
}

// An empty result means the module took part in no apply, while false means it did but received no
// data.
std::optional<bool> SaveManager::SaveableLoadResult(const ISaveable* module) const {
    auto it = saveableLoadResults.find(module);
    if (it == saveableLoadResults.end()) return std::nullopt;
    return it->second;
}

void SaveManager::PrepareStartupSave() {
    bool loaded = false;
    LoadedSaveSource source = LoadedSaveSource::LocalJson;
    bool migrated = false;
    startupLocalRoot = LoadLocalSaveSync(loaded, source, migrated);
    isStartupLocalLoaded = loaded;
    startupLocalSource = source;
    wasStartupLocalMigrated = migrated;
}

void SaveManager::LoadLocalSave() {
    bool loaded = false;
    LoadedSaveSource source = LoadedSaveSource::LocalJson;
    bool migrated = false;
    std::optional<SaveRoot> root = LoadLocalSaveSync(loaded, source, migrated);
    FinalizeLoadedSave(std::move(root), loaded, source, migrated);
}

void SaveManager::CompleteStartupSave() {
    // The flag is raised before any work, so a nested call from a module callback or a DataLoaded
    // handler also returns here.
    if (hasStartedStartupCompletion) return;
    hasStartedStartupCompletion = true;
    std::optional<SaveRoot> root = std::move(startupLocalRoot);
    // A moved-from optional still counts as holding a value, so the member is emptied explicitly.
    startupLocalRoot.reset();
    const bool loaded = isStartupLocalLoaded && root.has_value();
    // EnsureCloudAccount must come first: on an account change it resets startupCloudData, so
    // progress read for the previous account fails the next test.
    if (EnsureCloudAccount() && startupCloudData &&
        startupCloudData->Status() == CloudSaveData::State::Ready && startupCloudData->Root()) {
        bool takeCloud = !loaded;
        if (loaded) {
            std::optional<int> comparison =
                CloudSaveData::TryCompareProgress(&*startupCloudData->Root(), &*root);
            // With a local document the cloud must be strictly ahead: a comparison of 1 takes the
            // cloud, while 0, -1 or no result keeps the local one. Without a local document ready
            // cloud data wins uncompared.
            takeCloud = comparison && *comparison >= 1;
        }
        if (takeCloud) {
            FinalizeLoadedSave(startupCloudData->Root(), true, LoadedSaveSource::Cloud,
                               startupCloudData->WasMigrated());
            return;
        }
    }
    FinalizeLoadedSave(std::move(root), loaded, startupLocalSource, wasStartupLocalMigrated);
}

bool SaveManager::FinalizeLoadedSave(std::optional<SaveRoot> root, bool success,
                                     LoadedSaveSource source, bool migrated) {
    // Success without a document is turned into failure. Modules are still notified and the
    // attempt still counts as complete, so a new player can save.
    success = success && root.has_value();
    ApplySaveToManagers(root ? &*root : nullptr, success);
    NotifyAboutLoad(success, source, root ? &*root : nullptr);
    if (needsArchiveBeforeSave) TryArchiveRejectedSaves();
    if (!success) return false;
    // ApplySaveToManagers has just set wasAppliedPartly for this document. Other sources are
    // skipped because their losses say nothing about the main file.
    if (source == LoadedSaveSource::LocalJson && wasAppliedPartly) KeepBackupOverDamagedMain();
    const SaveFilePaths paths = Paths();
    // Backup, legacy and cloud documents are written whether migrated or not, so the migrated flag
    // matters only for the main file.
    switch (source) {
        case LoadedSaveSource::LocalJsonBackup:
        case LoadedSaveSource::LocalLegacy:
            eng::Log::Info(std::string(SaveLog::kRestoring) + paths.mainJson.string() +
                           SaveLog::kRestoringEnd);
            TryPersistLocalSave(*root);
            break;
        case LoadedSaveSource::Cloud:
            eng::Log::Info(SaveLog::kApplyingCloud);
            TryPersistLocalSave(*root);
            break;
        case LoadedSaveSource::LocalJson:
            if (migrated) PersistMigratedSave(*root, source);
            break;
    }
    return true;
}

void SaveManager::PersistMigratedSave(SaveRoot& root, LoadedSaveSource source) {
    eng::Log::Info(std::string(SaveLog::kPersistingMigrated) + SourceName(source) + ".");
    TryPersistLocalSave(root);
}

// A main file whose fields were refused is not copied onto the backup in this launch; it goes to
// the recovery folder, so what it lost stays in the backup and in the archive.
void SaveManager::KeepBackupOverDamagedMain() {
    const SaveFilePaths paths = Paths();
    // Both flags are set before the archiving is tried, so the backup stays protected even when
    // that fails.
    canBackupMain = false;
    isBackupKept = true;
    try {
        std::optional<std::filesystem::path> archive = CleanupArchivesAndGetRetainedPath(paths);
        if (!archive) archive = SaveFileStorage::CreateArchivePath(paths.recoveryFolder);
        SaveFileStorage::Archive({paths.mainJson}, *archive);
        eng::Log::Warning(std::string(SaveLog::kPartlyApplied) + archive->string() +
                          SaveLog::kPartlyAppliedEnd);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string(SaveLog::kPartlyAppliedArchiveFailed) +
                        paths.recoveryFolder.string() + "'. " + DescribeException(e));
    }
}

void SaveManager::ApplySaveToManagers(const SaveRoot* root, bool success) {
    // Results and the partial flag are cleared so that they describe this document only. All
    // modules are filled before NotifyAboutLoad starts, so a module's callback can read another
    // module's loaded values.
    saveableLoadResults.clear();
    wasAppliedPartly = false;
    for (const SaveableEntry& entry : saveables) {
        if (ISaveable* module = entry.Get())
            saveableLoadResults[module] = ApplyLoadedData(module, root, success);
    }
}

bool SaveManager::ApplyLoadedData(ISaveable* module, const SaveRoot* root, bool success) {
    if (!module || !success || !root) return false;
    ISaveModuleBinding& binding = module->SaveBinding();
    const std::string& name = binding.ModuleName();
    if (binding.FieldCount() == 0) {
        eng::Log::Error(std::string(SaveLog::kModule) + name + SaveLog::kHasNoSaveFields);
        return false;
    }
    // A document that lacks one module, such as one written before that module existed, fails only
    // that module; the others still load.
    if (!root->TryGetModule(name)) {
        eng::Log::Warning(std::string(SaveLog::kNoSavedData) + name + ".");
        return false;
    }
    return ApplyModuleData(binding, *root);
}

// A module counts as loaded even when single fields were refused; those keep their values.
bool SaveManager::ApplyModuleData(ISaveModuleBinding& binding, const SaveRoot& root) {
    using Kind = Tolmek::SaveSystem::Json::FieldLoadError::Kind;
    const ModuleReadResult result = binding.Read(root);
    for (const auto& failure : result.failedFields) {
        if (failure.kind == Kind::NullForValueType) {
            eng::Log::Error(std::string(SaveLog::kField) + failure.field +
                            SaveLog::kNullButTargetType + failure.typeName + ".");
        } else {
            eng::Log::Error(std::string(SaveLog::kField) + failure.field +
                            SaveLog::kInvalidSavedValue + failure.message);
        }
        eng::Log::Warning(std::string(SaveLog::kModule) + binding.ModuleName() +
                          SaveLog::kFailedToApplyField + failure.field + ".");
    }
    for (const auto& corrected : result.correctedFields) {
        eng::Log::Error(std::string(SaveLog::kModule) + binding.ModuleName() +
                        SaveLog::kCorrectedField + corrected.field + ". " + corrected.message);
    }
    // Accumulates over modules: if the first is partial and the second complete, the flag stays
    // true.
    wasAppliedPartly = wasAppliedPartly || result.IsPartial();
    return true;
}

void SaveManager::NotifyAboutLoad(bool success, LoadedSaveSource source, const SaveRoot* root) {
    for (const SaveableEntry& entry : saveables) {
        ISaveable* module = entry.Get();
        if (!module) continue;
        try {
            module->OnSaveLoaded(saveableLoadResults[module]);
        } catch (...) {
            // The rethrow leaves the loop, so later modules are not notified, isReady is not set
            // here and DataLoaded is not raised. Saving is blocked first so that half-initialised
            // modules cannot overwrite the stored progress.
            BlockSaving();
            std::throw_with_nested(eng::InvalidOperationException(
                std::string(SaveLog::kFailedIn) + module->SaveBinding().ModuleName() +
                SaveLog::kFailedInEnd));
        }
    }
    // The state is complete before DataLoaded is raised, so its handlers can query it.
    isLoaded = success;
    hasCompletedLoadAttempt = true;
    isReady = true;
    wasLoadedFromCloud = success && source == LoadedSaveSource::Cloud;
    if (success) {
        loadedPlayTimeSeconds = CloudSaveData::TryGetPlayTime(root);
    } else {
        // Zero means nothing was loaded; an empty value means the loaded document gave no play
        // time.
        loadedPlayTimeSeconds = 0.0;
    }
    DataLoaded.Emit(isLoaded);
    LanguageSetting::Instance().DetectLanguageIfNeeded(eng::Application::systemLanguage());
}

void SaveManager::BlockSaving() {
    isCloudSaveRequested = false;
    isSavingBlocked = true;
    isSaveRequested = false;
    // Advances the cloud generation, so callbacks of a running operation are ignored.
    ResetCloudState();
}

void SaveManager::SaveMain(bool saveToCloud, bool bypassCloudSaveInterval) {
    // Read before the flags are cleared, so any SaveMain call also serves a waiting cloud request.
    // After RequestSaveMain(true), the end-of-frame SaveMain(false, false) still takes the cloud
    // path. Clearing ahead of the guards means a refused request is dropped, not retried.
    const bool pendingCloudRequest = isCloudSaveRequested;
    isSaveRequested = false;
    isCloudSaveRequested = false;
    if (isSavingBlocked) return;
    if (!hasCompletedLoadAttempt) {
        eng::Log::Warning(SaveLog::kSaveSkipped);
        return;
    }
    if (!saveToCloud && !pendingCloudRequest) {
        SaveTextToLocal();
        return;
    }
    std::optional<SaveRoot> document;
    // Only a document that reached the device file is offered to the cloud.
    if (SaveToLocal(document) && document) QueueCloudSave(*document, bypassCloudSaveInterval);
}

void SaveManager::RequestSaveMain(bool saveToCloud) {
    if (isSavingBlocked || !hasCompletedLoadAttempt) return;
    isSaveRequested = true;
    // A cloud wish survives later local requests: true followed by false stays true.
    isCloudSaveRequested = isCloudSaveRequested || saveToCloud;
}

void SaveManager::OnEnable() {
    StartRoutine(RunEndOfFrame());
}

eng::Task<void> SaveManager::RunEndOfFrame() {
    for (;;) {
        co_await eng::WaitForEndOfFrame{};
        OnEndOfFrame();
    }
}

// After every component's per-frame work: any number of requests of this frame give one write.
void SaveManager::OnEndOfFrame() {
    // The first frame end after a resume is not ticked, so its delta does not count towards the
    // cloud interval.
    if (hasApplicationResumed) {
        hasApplicationResumed = false;
    } else if (!isApplicationPaused && eng::Application::isFocused()) {
        TickCloud(eng::Time::unscaledDeltaTime());
    }
    if (isSaveRequested) SaveMain(false, false);
}

void SaveManager::OnApplicationPause(bool paused) {
    isApplicationPaused = paused;
    if (paused) {
        // Written at once instead of requested, because a paused application may get no further
        // frame.
        SaveMain(false, false);
    } else {
        hasApplicationResumed = true;
    }
}

void SaveManager::OnApplicationFocus(bool focused) {
    // Losing focus needs no flag, as OnEndOfFrame asks for the focus itself.
    if (focused) hasApplicationResumed = true;
}

void SaveManager::OnDestroy() {
    // Disposes of the cloud client and makes its outstanding callbacks stale before the base class
    // finishes the teardown.
    ResetCloudState();
    authConnection.Disconnect();
    ManagerSingleton<SaveManager>::OnDestroy();
}
