// Building documents from the modules, the atomic device write, and the developer operations.
#include <exception>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "engine/scene/application.hpp"
#include "game/save/json/cloud/cloud_save_protection.hpp"
#include "game/save/json/files/save_file_storage.hpp"
#include "game/save/json/save_document_writer.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/manager/player_prefs_store.hpp"
#include "game/save/manager/save_log_texts.hpp"
#include "game/save/manager/save_manager.hpp"

namespace {

namespace fs = std::filesystem;
using Tolmek::SaveSystem::Json::CloudSaveProtection;
using Tolmek::SaveSystem::Json::DescribeException;
using Tolmek::SaveSystem::Json::ISaveModuleBinding;
using Tolmek::SaveSystem::Json::SaveDocumentWriter;
using Tolmek::SaveSystem::Json::SaveFileStorage;
using Tolmek::SaveSystem::Json::SaveFormatting;
using Tolmek::SaveSystem::Json::SaveJsonSerializer;

// The suffix goes after the full file name, extension included.
fs::path WithTemp(const fs::path& path) {
    return path.string() + std::string(SaveFileStorage::tempSuffix);
}

}  // namespace

// The two failures differ for the caller: when building throws, `document` comes back empty, but
// when only the write fails it still holds the built save.
bool SaveManager::SaveToLocal(std::optional<SaveRoot>& document) {
    try {
        document = BuildSaveRoot();
    } catch (const std::exception& e) {
        LogBuildFailure(e);
        document.reset();
        return false;
    }
    return TryPersistLocalSave(*document);
}

// The save point's usual write: the modules streamed straight into the file's text. A module
// name given twice, or a version text that is not UTF-8, takes the document path instead, which
// merges the one and refuses the other.
bool SaveManager::SaveTextToLocal() {
    const std::string& version = eng::Application::version();
    std::optional<std::string> text;
    try {
        // `text` stays empty for an invalid version and for a repeated module name alike, and both
        // lead to the document path below; an exception instead ends the save.
        if (eng::utf8::IsValid(version)) text = BuildSaveText(version);
    } catch (const std::exception& e) {
        LogBuildFailure(e);
        return false;
    }
    if (!text) {
        std::optional<SaveRoot> document;
        return SaveToLocal(document);
    }
    // The finished text is moved out, so the callback can deliver it only once; TryPersistLocal
    // runs it no more than once per call.
    return TryPersistLocal([&text](std::string& out) { out = std::move(*text); });
}

// Entries that yield no module are skipped, and so are modules without fields. The app version is
// not set here: TryPersistLocalSave fills it in just before serializing.
SaveManager::SaveRoot SaveManager::BuildSaveRoot() {
    SaveRoot document = SaveJsonSerializer::CreateRoot(SaveRoot::CurrentSaveVersion);
    for (const SaveableEntry& entry : saveables) {
        if (ISaveable* module = entry.Get()) {
            const ISaveModuleBinding& binding = module->SaveBinding();
            if (HasSaveFields(binding)) LogWriteResult(binding, binding.Write(document));
        }
    }
    return document;
}

std::optional<std::string> SaveManager::BuildSaveText(const std::string& appVersion) {
    SaveDocumentWriter writer(SaveRoot::CurrentSaveVersion, appVersion, SaveFormatting::Indented);
    for (const SaveableEntry& entry : saveables) {
        if (ISaveable* module = entry.Get()) {
            const ISaveModuleBinding& binding = module->SaveBinding();
            // Checked before the module is written, because this path does not merge a second
            // block into an earlier one. The unfinished writer is dropped, and BuildSaveRoot
            // starts over from the first module.
            if (writer.HasModule(binding.ModuleName())) return std::nullopt;
            if (HasSaveFields(binding)) LogWriteResult(binding, writer.WriteModule(binding));
        }
    }
    return writer.Finish();
}

void SaveManager::LogBuildFailure(const std::exception& e) {
    eng::Log::Error(std::string(SaveLog::kBuildFailed) + Paths().mainJson.string() + "'. " +
                    DescribeException(e));
}

// A module without fields is reported and left out, while the rest of the save goes ahead.
bool SaveManager::HasSaveFields(const ISaveModuleBinding& binding) {
    if (binding.FieldCount() > 0) return true;
    eng::Log::Error(std::string(SaveLog::kModule) + binding.ModuleName() +
                    SaveLog::kHasNoSaveFields);
    return false;
}

// Field problems are only logged; they neither stop the save nor change its result, so a document
// with failed fields is still written.
void SaveManager::LogWriteResult(const ISaveModuleBinding& binding,
                                 const Tolmek::SaveSystem::Json::ModuleWriteResult& result) {
    const std::string& name = binding.ModuleName();
    for (const auto& failure : result.failedFields) {
        eng::Log::Error(std::string(SaveLog::kModule) + name + SaveLog::kFailedToWriteField +
                        failure.field + ". " + failure.message);
    }
    for (const auto& corrected : result.correctedFields) {
        eng::Log::Error(std::string(SaveLog::kModule) + name + SaveLog::kCorrectedWrittenField +
                        corrected.field + ". " + corrected.message);
    }
}

// The main file is replaced atomically; while the main file in place is one that was accepted
// (or written) in this launch, it is first copied onto the backup.
bool SaveManager::TryPersistLocalSave(SaveRoot& document) {
    return TryPersistLocal([&document](std::string& out) {
        // Stamped inside the callback, so the caller's document changes only once the save has got
        // past the blocking and archive checks.
        document.appVersion = eng::Application::version();
        out = SaveJsonSerializer::Serialize(document, SaveFormatting::Indented);
    });
}

bool SaveManager::TryPersistLocal(const std::function<void(std::string& text)>& serialize) {
    if (isSavingBlocked) return false;
    // Archiving has to come before the write, which would otherwise replace a rejected main file
    // before a copy was kept. If it fails, nothing is written.
    if (needsArchiveBeforeSave && !TryArchiveRejectedSaves()) return false;
    const SaveFilePaths paths = Paths();
    const std::optional<fs::path> backup =
        canBackupMain ? std::optional<fs::path>(paths.backupJson) : std::nullopt;
    try {
        std::string text;
        // Serializing inside the try and before Write means that an exception here leaves the main
        // file untouched and is logged as a failed write.
        serialize(text);
        SaveFileStorage::Write(paths.mainJson, text, backup);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string(SaveLog::kWriteFailed) + paths.mainJson.string() + "'. " +
                        DescribeException(e));
        return false;
    }
    // The main file now comes from this launch and may be copied next time, unless isBackupKept is
    // set. After a start from the backup, the first save leaves the backup alone and the second
    // copies the first save onto it.
    canBackupMain = !isBackupKept;
    eng::Log::Info(std::string(SaveLog::kSavedLocalJson) + paths.mainJson.string() + "'.");
    return true;
}

void SaveManager::ClearLocalSave() {
    // Comes before the deletions, since a save made afterwards would create the main file again.
    BlockSaving();
    // Each step below records a failure and carries on, so one file that cannot be deleted does
    // not keep the others in place; the closing success message needs every step to succeed.
    bool failed = false;
    try {
        PlayerPrefsStore store;
        CloudSaveProtection::Clear(store);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string(SaveLog::kClearProtectionFailed) + DescribeException(e));
        failed = true;
    }
    const SaveFilePaths paths = Paths();
    std::vector<fs::path> files = paths.SaveFiles();
    try {
        for (fs::path& archived :
             SaveFileStorage::GetArchivedLegacyFiles(paths.recoveryFolder, paths.LegacyFileNames()))
            files.push_back(std::move(archived));
    } catch (const std::exception& e) {
        eng::Log::Error(std::string(SaveLog::kArchivedLegacyDeleteListFailed) +
                        DescribeException(e));
        failed = true;
    }
    for (const fs::path& file : files) {
        for (const fs::path& path : {file, WithTemp(file)}) {
            try {
                if (!SaveFileStorage::Exists(path)) continue;
                std::error_code ec;
                // fs::remove returns false without an error code when the file is already gone, so
                // a file that vanishes after the Exists check is reported as io_error and counts
                // as a failure.
                if (!fs::remove(path, ec) || ec)
                    throw std::system_error(ec ? ec : std::make_error_code(std::errc::io_error),
                                            "delete");
            } catch (const std::exception& e) {
                eng::Log::Error(std::string(SaveLog::kDeleteFailed) + path.string() +
                                SaveLog::kDeleteFailedEnd + DescribeException(e));
                failed = true;
            }
        }
    }
    if (!failed) eng::Log::Info(SaveLog::kLocalSavesDeleted);
}

// Returns the zip as bytes in memory; an empty result means that building it threw, and the reason
// is in the log.
std::optional<std::vector<uint8_t>> SaveManager::CreateLocalSaveExport() {
    const SaveFilePaths paths = Paths();
    try {
        return SaveFileStorage::CreateZipArchive(paths.ExportEntries());
    } catch (const std::exception& e) {
        eng::Log::Error(std::string(SaveLog::kExportFailed) + paths.dataFolder.string() + "'. " +
                        DescribeException(e));
        return std::nullopt;
    }
}
