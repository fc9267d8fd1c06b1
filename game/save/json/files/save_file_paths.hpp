#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tolmek::SaveSystem::Json {

// The save system's paths, built only from the persistent data folder and fixed names.
struct SaveFilePaths {
    static constexpr std::string_view saveFileName = "SaveData";
    static constexpr std::string_view backupFileName = "SaveData_backup";
    static constexpr std::string_view jsonFileExtension = ".json";
    static constexpr std::string_view recoveryFolderName = "SaveRecovery";

    static SaveFilePaths ForDataFolder(const std::filesystem::path& dataFolder);

    std::filesystem::path dataFolder;
    std::filesystem::path mainJson;    // <data>/SaveData.json
    std::filesystem::path backupJson;  // <data>/SaveData_backup.json
    // The old binary saves lie next to the data folder: its path text with "SaveData" or
    // "SaveData_backup" appended directly.
    std::filesystem::path legacyMain;
    std::filesystem::path legacyBackup;
    std::filesystem::path recoveryFolder;  // <data>/SaveRecovery

    // Main JSON, backup JSON, legacy main, legacy backup.
    std::vector<std::filesystem::path> SaveFiles() const;
    // The last path components of the two legacy files, as archived names end with them.
    std::vector<std::string> LegacyFileNames() const;
    // The files moved to the recovery folder when the JSON saves are rejected: main, backup and
    // their ".tmp" files.
    std::vector<std::filesystem::path> RejectedJsonFiles() const;
    // The zip export's entries: each save file and its ".tmp" file under their own names, then
    // every regular file of the recovery folder under its path relative to the data folder with
    // "/" separators.
    std::vector<std::pair<std::filesystem::path, std::string>> ExportEntries() const;
};

}  // namespace Tolmek::SaveSystem::Json
