#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/routine/task.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/timer.hpp"
#include "game/foundation/window_locale.hpp"
#include "game/save/cloud/cloud_save_slot.hpp"
#include "game/save/json/cloud/cloud_save_data.hpp"
#include "game/save/json/files/save_file_paths.hpp"
#include "game/save/json/save_root.hpp"
#include "game/save/manager/saveable.hpp"

class SocialAuthenticator;

// Owns all saved progress. At start-up it tries every local candidate file in a fixed order,
// migrates old documents, rejects those without valid progress and keeps one (or none); once the
// cloud check has ended it applies the chosen progress to every saved module, lets each react,
// raises DataLoaded once, and writes the chosen document back to the main device file when it did
// not come straight from it. Afterwards it writes a fresh document from the modules at the save
// points, always atomically through the file storage, never before the start-up load completed
// and never again in this launch once saving was blocked. Rejected JSON files are moved to the
// recovery folder before anything new is written; legacy files are only ever read.
//
// The cloud slot "SaveData" of the signed-in game-service account holds the same document. It is
// read once at start-up so the start-up choice can take cloud progress that is strictly ahead;
// the freshly written device document is uploaded at the cloud save points, at most once per 300
// counted seconds unless told to bypass that, and always as a read of the slot followed by the
// write, so a slot whose progress is ahead, of a newer format or protected is never overwritten.
// Unreadable cloud data is archived on the device before it may be replaced. One cloud operation
// runs at a time; every callback is judged by the operation's generation and account and is
// ignored once stale. The slot is a saved game of the Android game service or, on an iOS device
// (the device platform setting), a value of the cloud key-value store.
class SaveManager : public ManagerSingleton<SaveManager>, public IProgressSource {
  public:
    using SaveRoot = Tolmek::SaveSystem::Json::SaveRoot;
    using CloudSaveData = Tolmek::SaveSystem::Json::CloudSaveData;
    using SaveFilePaths = Tolmek::SaveSystem::Json::SaveFilePaths;

    // Member names are also the source names written in log lines.
    enum class LoadedSaveSource { LocalJson = 0, LocalJsonBackup = 1, LocalLegacy = 2, Cloud = 3 };
    static const char* SourceName(LoadedSaveSource source);

    static constexpr std::string_view saveFileName = "SaveData";
    static constexpr std::string_view jsonFileExtension = ".json";
    static constexpr std::string_view logPrefix = "[Save] ";
    static constexpr float cloudSaveInterval = 300.0f;

    SaveManager();
    ~SaveManager() override;

    // Start-up, in the session's order.
    void Initialize(eng::GameObject* managersObject);
    void CacheSaveables(eng::GameObject* managersObject);
    void PrepareStartupSave();
    void CheckStartupCloudSave();
    bool HasCompletedStartupCloudCheck() const { return hasCloudCheckCompleted; }
    void CompleteStartupSave();

    // The local choice; `loaded`, `source` and `migrated` describe the returned document.
    std::optional<SaveRoot> LoadLocalSaveSync(bool& loaded, LoadedSaveSource& source,
                                              bool& migrated);
    void LoadLocalSave();
    bool FinalizeLoadedSave(std::optional<SaveRoot> root, bool success, LoadedSaveSource source,
                            bool migrated);
    bool TryArchiveRejectedSaves();

    bool IsReady() const { return isReady; }
    bool IsLoaded() const { return isLoaded; }
    bool WasLoadedFromCloud() const { return wasLoadedFromCloud; }
    std::optional<double> LoadedPlayTimeSeconds() const { return loadedPlayTimeSeconds; }
    bool SaveOnLevelUp() const { return _saveOnLevelUp; }
    bool IsSavingBlocked() const { return isSavingBlocked; }

    // Save points.
    void SaveMain(bool saveToCloud, bool bypassCloudSaveInterval);
    void RequestSaveMain(bool saveToCloud);

    // Developer operations.
    void ClearLocalSave();
    std::optional<std::vector<uint8_t>> CreateLocalSaveExport();

    // The cloud side.
    bool EnsureCloudAccount();
    void ResetCloudState();
    void QueueCloudSave(const SaveRoot& document, bool bypassCloudSaveInterval);
    // Judges two conflicting cloud payloads: 0 keeps the original, 1 takes the other, none when
    // either is protected or of a newer format.
    std::optional<int> ChooseCloudConflict(const std::vector<uint8_t>& original,
                                           const std::vector<uint8_t>& other);
    const std::optional<CloudSaveData>& StartupCloudData() const { return startupCloudData; }
    bool IsCloudBusy() const { return isCloudBusy; }
    static const char* CloudStateName(CloudSaveData::State state);

    // Developer operations of the cloud.
    void ClearCloudSave();
    float CloudSaveCooldownTimeLeft() const { return cloudSaveTimer.TimeLeft(); }
    void ResetCloudSaveCooldown() { cloudSaveTimer.SetToZero(); }

    // The modules in the order of applying, notifying and writing.
    std::vector<ISaveable*> Saveables() const;
    // The apply result of a module, once progress was applied.
    std::optional<bool> SaveableLoadResult(const ISaveable* module) const;
    SaveFilePaths Paths() const;

    eng::Signal<bool> DataLoaded;

    // Authored.
    bool clearSave = false;  // honoured only inside the editor
    bool _saveOnLevelUp = true;

    bool IsProgressReady() const override { return isReady; }
    eng::Signal<bool>& ProgressLoaded() override { return DataLoaded; }

    void OnEnable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

  private:
    struct SaveableEntry {
        eng::Ref<eng::Component> component;
        ISaveable* module = nullptr;
        ISaveable* Get() const { return component ? module : nullptr; }
    };
    struct Candidate {
        std::optional<SaveRoot> root;
        LoadedSaveSource source = LoadedSaveSource::LocalJson;
        std::filesystem::path path;
        bool migrated = false;
    };

    // Local load.
    bool TryLoadJson(const std::filesystem::path& path, std::optional<SaveRoot>& root,
                     bool& fileExisted);
    bool TryLoadLegacy(const std::filesystem::path& path, std::optional<SaveRoot>& root,
                       bool& fileExisted);
    bool TryPrepareLoadedSave(SaveRoot* root, const std::filesystem::path& path, bool& migrated);
    void ChooseJsonCandidate(const SaveFilePaths& paths, Candidate& selected, bool& jsonSeen);
    void ChooseLegacyCandidate(const SaveFilePaths& paths, Candidate& selected, bool& anySeen);
    std::vector<std::filesystem::path> GetArchivedLegacySavePaths(const SaveFilePaths& paths);
    std::optional<std::filesystem::path> CleanupArchivesAndGetRetainedPath(
        const SaveFilePaths& paths);

    // Applying.
    void ApplySaveToManagers(const SaveRoot* root, bool success);
    bool ApplyLoadedData(ISaveable* module, const SaveRoot* root, bool success);
    bool ApplyModuleData(Tolmek::SaveSystem::Json::ISaveModuleBinding& binding,
                         const SaveRoot& root);
    void NotifyAboutLoad(bool success, LoadedSaveSource source, const SaveRoot* root);
    void BlockSaving();
    void PersistMigratedSave(SaveRoot& root, LoadedSaveSource source);
    void KeepBackupOverDamagedMain();

    // Writing.
    bool SaveToLocal(std::optional<SaveRoot>& document);
    bool SaveTextToLocal();
    SaveRoot BuildSaveRoot();
    // None when a module name repeats.
    std::optional<std::string> BuildSaveText(const std::string& appVersion);
    void LogBuildFailure(const std::exception& e);
    static bool HasSaveFields(const Tolmek::SaveSystem::Json::ISaveModuleBinding& binding);
    static void LogWriteResult(const Tolmek::SaveSystem::Json::ISaveModuleBinding& binding,
                               const Tolmek::SaveSystem::Json::ModuleWriteResult& result);
    bool TryPersistLocalSave(SaveRoot& document);
    // Serialises inside the write's failure handling, then writes atomically.
    bool TryPersistLocal(const std::function<void(std::string& text)>& serialize);

    // Frame and cloud timer.
    eng::Task<void> RunEndOfFrame();
    void OnEndOfFrame();
    // The cloud timers' share of a frame in which the game was active.
    void TickCloud(float activeDeltaTime);
    void OnAuthenticationCompleted(bool success);

    // Cloud operations.
    struct CloudOperation {
        int32_t generation = 0;
        std::string accountId;
        std::shared_ptr<CloudSaveSlot> client;
    };
    bool IsCloudOperationCurrent(int32_t generation, const std::string& accountId) const;
    CloudSaveSlot::IsCurrent CurrentTest(const CloudOperation& operation);
    void StartCloudRead(bool forSave);
    void OnCloudRead(const CloudOperation& operation, bool forSave, const CloudSlotRead& result);
    void StartCloudUpload(const CloudOperation& operation, const CloudSlotRead& read);
    void OnCloudWrite(bool success, const std::string& reason, double playTime);
    void FinishCloudOperation(bool success);
    CloudSaveData InspectCloudData(const std::vector<uint8_t>& bytes);
    void TryArchiveCloudData(const std::vector<uint8_t>& bytes);
    void UpdateCloudProtection(
        const std::vector<std::pair<const std::vector<uint8_t>*, CloudSaveData*>>& candidates);
    void StartCloudClear();
    void OnCloudClear(bool success, const std::optional<std::string>& reason);

    std::vector<SaveableEntry> saveables;
    std::unordered_map<const ISaveable*, bool> saveableLoadResults;

    bool isReady = false;
    bool isLoaded = false;
    bool canBackupMain = true;
    // The applied main file lost fields: the backup is not renewed for the rest of the launch.
    bool isBackupKept = false;
    bool wasAppliedPartly = false;
    bool needsArchiveBeforeSave = false;
    bool isSavingBlocked = false;
    bool isSaveRequested = false;
    bool isCloudSaveRequested = false;
    bool hasCompletedLoadAttempt = false;
    bool hasStartedStartupCompletion = false;
    bool wasLoadedFromCloud = false;
    std::optional<double> loadedPlayTimeSeconds;

    std::optional<SaveRoot> startupLocalRoot;
    LoadedSaveSource startupLocalSource = LoadedSaveSource::LocalJson;
    bool isStartupLocalLoaded = false;
    bool wasStartupLocalMigrated = false;

    bool isApplicationPaused = false;
    bool hasApplicationResumed = false;

    // Cloud state.
    eng::Ref<SocialAuthenticator> socialAuthenticator;
    // The slot of the device's platform (the setting device.platform) for the current account.
    std::shared_ptr<CloudSaveSlot> cloudClient;
    std::string cloudAccountId;
    int32_t cloudGeneration = 0;
    bool isCloudBusy = false;
    bool isCloudSavingBlocked = false;
    bool isCloudClearRequested = false;
    bool hasCloudCheckCompleted = false;
    std::optional<CloudSaveData> startupCloudData;
    std::optional<SaveRoot> pendingCloudRoot;
    bool isPendingCloudSaveForced = false;
    Tolmek::Timer cloudSaveTimer{cloudSaveInterval, 0.0f};

    eng::Connection authConnection;
};

// Registers the scripted input actions of the developer panel's cloud commands:
// {"cloudSave": "interval" | "bypass"} (a cloud save point, optionally bypassing the interval) and
// {"cloudReset": true} (the developer cloud reset).
void RegisterCloudDeveloperActions();
