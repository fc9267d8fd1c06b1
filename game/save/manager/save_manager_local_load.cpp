// The start-up choice among the device files, and the recovery archive of rejected JSON files.
#include <exception>

#include "engine/core/log.hpp"
#include "engine/scene/application.hpp"
#include "game/save/json/files/save_file_storage.hpp"
#include "game/save/json/legacy/legacy_save_reader.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/save_root_migrator.hpp"
#include "game/save/manager/save_log_texts.hpp"
#include "game/save/manager/save_manager.hpp"

namespace {

namespace fs = std::filesystem;
using Tolmek::SaveSystem::Json::DescribeException;
using Tolmek::SaveSystem::Json::LegacySaveReader;
using Tolmek::SaveSystem::Json::SaveFileNotFoundException;
using Tolmek::SaveSystem::Json::SaveFileStorage;
using Tolmek::SaveSystem::Json::SaveJsonSerializer;
using Tolmek::SaveSystem::Json::SaveRootMigrator;

std::string AtPath(const char* text, const fs::path& path) {
    return std::string(text) + path.string() + "'.";
}

std::string AtPathWith(const char* text, const fs::path& path, const std::exception& e) {
    return std::string(text) + path.string() + "'. " + DescribeException(e);
}

}  // namespace

// Fills one Candidate in two passes, JSON first and then legacy, and moves its document out to the
// caller. The out parameters are reset at the start, so they hold defined values on each return;
// an empty result goes with both `loaded` and isLoaded false.
std::optional<SaveManager::SaveRoot> SaveManager::LoadLocalSaveSync(bool& loaded,
                                                                    LoadedSaveSource& source,
                                                                    bool& migrated) {
    source = LoadedSaveSource::LocalJson;
    migrated = false;
    loaded = false;
    isReady = false;
    // On the editor's early return below, both flags stay as set here, so the next save skips
    // archiving and hands the backup path to the write.
    canBackupMain = true;
    needsArchiveBeforeSave = false;
    if (eng::Application::isEditor() && clearSave) {
        isLoaded = false;
        return std::nullopt;
    }
    const SaveFilePaths paths = Paths();
    bool pendingArchive = false;
    try {
        std::optional<fs::path> retained = CleanupArchivesAndGetRetainedPath(paths);
        pendingArchive = retained && SaveFileStorage::IsArchivePending(*retained);
    } catch (const std::exception& e) {
        eng::Log::Error(AtPathWith(SaveLog::kCleanupFailed, paths.dataFolder, e));
        // When the cleanup throws, the state of the recovery folder is unknown, so an unfinished
        // archive is assumed; if no candidate is accepted, the next save then has to go through
        // TryArchiveRejectedSaves first.
        pendingArchive = true;
    }
    // During the rest of the load this turns true only in ChooseJsonCandidate, when the main JSON
    // is accepted. A legacy save that then overtakes that choice leaves it true, so the accepted
    // main file can still be copied to the backup before it is replaced.
    canBackupMain = false;

    Candidate selected;
    bool jsonSeen = false;
    ChooseJsonCandidate(paths, selected, jsonSeen);
    bool anySeen = jsonSeen;
    ChooseLegacyCandidate(paths, selected, anySeen);

    if (selected.root) {
        isLoaded = true;
        loaded = true;
        source = selected.source;
        migrated = selected.migrated;
        eng::Log::Info(std::string(SaveLog::kSelected) + SourceName(source) +
                       SaveLog::kSelectedSaveAt + selected.path.string() + "'.");
        return std::move(selected.root);
    }
    isLoaded = false;
    canBackupMain = false;
    // Legacy files affect the warning but not the need for an archive. With one broken legacy
    // save, no JSON and nothing pending, jsonSeen is false and anySeen true: the log reports a
    // rejection, yet the next save archives nothing.
    needsArchiveBeforeSave = pendingArchive || jsonSeen;
    eng::Log::Warning(pendingArchive || anySeen ? SaveLog::kAllRejected : SaveLog::kNoLocalSave);
    return std::nullopt;
}

// Takes the first file that can be read, migrated and shown to hold progress, main before backup.
// The backup is not opened when the main file passes, so the two are not compared by progress.
void SaveManager::ChooseJsonCandidate(const SaveFilePaths& paths, Candidate& selected,
                                      bool& jsonSeen) {
    const std::pair<fs::path, LoadedSaveSource> candidates[] = {
        {paths.mainJson, LoadedSaveSource::LocalJson},
        {paths.backupJson, LoadedSaveSource::LocalJsonBackup},
    };
    for (const auto& [path, candidateSource] : candidates) {
        std::optional<SaveRoot> root;
        bool existed = false;
        const bool read = TryLoadJson(path, root, existed);
        // Stays true once set and also counts files that were present but unreadable, so that a
        // rejected JSON file is archived before a save can overwrite it.
        jsonSeen = jsonSeen || existed;
        bool wasMigrated = false;
        if (!read || !TryPrepareLoadedSave(&*root, path, wasMigrated)) continue;
        selected = {std::move(root), candidateSource, path, wasMigrated};
        // When the backup is chosen, the main file was missing or rejected, and copying it would
        // put bad data over the one good JSON save.
        canBackupMain = candidateSource == LoadedSaveSource::LocalJson;
        return;
    }
}

// Every legacy candidate is examined; one replaces the selection only when its progress is
// strictly ahead, so equal progress keeps a JSON choice.
void SaveManager::ChooseLegacyCandidate(const SaveFilePaths& paths, Candidate& selected,
                                        bool& anySeen) {
    // The order decides ties: among legacy files with equal progress the earlier one stays, so the
    // files in place win over archived copies.
    std::vector<fs::path> candidates = {paths.legacyMain, paths.legacyBackup};
    for (fs::path& archived : GetArchivedLegacySavePaths(paths))
        candidates.push_back(std::move(archived));
    for (const fs::path& path : candidates) {
        std::optional<SaveRoot> root;
        bool existed = false;
        const bool read = TryLoadLegacy(path, root, existed);
        anySeen = anySeen || existed;
        bool wasMigrated = false;
        if (!read || !TryPrepareLoadedSave(&*root, path, wasMigrated)) continue;
        if (selected.root) {
            std::optional<int> comparison =
                CloudSaveData::TryCompareProgress(&*root, &*selected.root);
            // An empty result, where the two cannot be compared, keeps the current choice, as does
            // 0 for equal progress because it is below 1. With nothing selected yet, the first
            // usable legacy file is taken without a comparison.
            if (!comparison || *comparison < 1) continue;
        }
        selected = {std::move(root), LoadedSaveSource::LocalLegacy, path, wasMigrated};
    }
}

std::vector<fs::path> SaveManager::GetArchivedLegacySavePaths(const SaveFilePaths& paths) {
    try {
        return SaveFileStorage::GetArchivedLegacyFiles(paths.recoveryFolder,
                                                       paths.LegacyFileNames());
    } catch (const std::exception& e) {
        // A folder that cannot be listed costs only the archived copies; the main and backup
        // legacy files are still tried.
        eng::Log::Warning(std::string(SaveLog::kArchivedLegacyListFailed) + DescribeException(e));
        return {};
    }
}

bool SaveManager::TryLoadJson(const fs::path& path, std::optional<SaveRoot>& root,
                              bool& fileExisted) {
    // Assumed present until the not-found exception says otherwise, so a corrupt file still
    // reports `fileExisted` as true.
    fileExisted = true;
    try {
        root = SaveJsonSerializer::DeserializeFromFile(path);
        return true;
    } catch (const SaveFileNotFoundException&) {
        fileExisted = false;
        eng::Log::Info(AtPath(SaveLog::kNoLocalJson, path));
    } catch (const std::exception& e) {
        eng::Log::Error(AtPathWith(SaveLog::kReadJsonFailed, path, e));
    }
    root.reset();
    return false;
}

bool SaveManager::TryLoadLegacy(const fs::path& path, std::optional<SaveRoot>& root,
                                bool& fileExisted) {
    fileExisted = true;
    try {
        root = LegacySaveReader::ReadFile(path);
        // The reader can also return nothing without throwing; that counts as a file that exists
        // but is invalid.
        if (root) return true;
        eng::Log::Error(AtPath(SaveLog::kInvalidLegacyRoot, path));
        return false;
    } catch (const SaveFileNotFoundException&) {
        fileExisted = false;
        eng::Log::Info(AtPath(SaveLog::kNoLocalLegacy, path));
    } catch (const std::exception& e) {
        eng::Log::Error(AtPathWith(SaveLog::kReadLegacyFailed, path, e));
    }
    root.reset();
    return false;
}

// Migrates the document in place, so a rejected one may be left partly changed. `migrated` can
// already be true when the result is false; callers use it only after success.
bool SaveManager::TryPrepareLoadedSave(SaveRoot* root, const fs::path& path, bool& migrated) {
    migrated = false;
    try {
        if (!SaveRootMigrator::TryMigrateToCurrent(root, migrated)) {
            eng::Log::Error(std::string(SaveLog::kRejectedMigration) + path.string() +
                            SaveLog::kRejectedMigrationVersion +
                            (root ? std::to_string(root->saveVersion) : std::string()) + ".");
            return false;
        }
        // Legacy candidates are ranked by progress, so a document without it is dropped here and
        // the caller moves on to the next file.
        if (!CloudSaveData::TryGetProgress(root)) {
            eng::Log::Warning(AtPath(SaveLog::kRejectedProgress, path));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error(AtPathWith(SaveLog::kPrepareFailed, path, e));
        return false;
    }
}

std::optional<fs::path> SaveManager::CleanupArchivesAndGetRetainedPath(const SaveFilePaths& paths) {
    return SaveFileStorage::CleanupArchivesAndGetRetainedPath(
        paths.recoveryFolder,
        [](const fs::path& archive) { eng::Log::Info(AtPath(SaveLog::kDeletedArchive, archive)); });
}

// The rejected JSON files go into a new archive, complete an unfinished one, or are deleted when
// a complete archive is already kept: the oldest archive is preserved rather than replaced.
bool SaveManager::TryArchiveRejectedSaves() {
    const SaveFilePaths paths = Paths();
    const std::vector<fs::path> rejected = paths.RejectedJsonFiles();
    try {
        std::optional<fs::path> retained = CleanupArchivesAndGetRetainedPath(paths);
        if (!retained || SaveFileStorage::IsArchivePending(*retained)) {
            const fs::path archive =
                retained ? *retained : SaveFileStorage::CreateArchivePath(paths.recoveryFolder);
            SaveFileStorage::Archive(rejected, archive);
            // Deletion waits until Archive has returned. If archiving throws, the rejected files
            // stay where they are and needsArchiveBeforeSave stays set, so the next save tries
            // again.
            SaveFileStorage::DeleteRejectedFiles(rejected);
            eng::Log::Info(std::string(SaveLog::kArchivedRejected) + archive.string() +
                           SaveLog::kStartingNewGame);
        } else {
            SaveFileStorage::DeleteRejectedFiles(rejected);
            eng::Log::Info(std::string(SaveLog::kPreservedArchive) + retained->string() +
                           SaveLog::kPreservedArchiveEnd);
        }
        needsArchiveBeforeSave = false;
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error(std::string(SaveLog::kArchiveFailed) + paths.recoveryFolder.string() +
                        SaveLog::kArchiveFailedEnd + DescribeException(e));
        return false;
    }
}
