/*
 * Derives the save system's file locations from the data folder and lists them for saving,
 * rejecting and exporting. ForDataFolder fills the paths by joining text, without touching the
 * disk, and the list methods build on those fields. ExportEntries also reads the file system,
 * walking the recovery folder to add its files after the save files.
 */
#include "game/save/json/files/save_file_paths.hpp"

#include <algorithm>
#include <system_error>

#include "game/save/json/files/save_file_storage.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

namespace fs = std::filesystem;

std::string WithoutTrailingSeparators(std::string text) {
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

fs::path WithTemp(const fs::path& path) {
    return path.string() + std::string(SaveFileStorage::tempSuffix);
}

}  // namespace

SaveFilePaths SaveFilePaths::ForDataFolder(const fs::path& dataFolder) {
    SaveFilePaths paths;
    paths.dataFolder = dataFolder;
    paths.mainJson = dataFolder / (std::string(saveFileName) + std::string(jsonFileExtension));
    paths.backupJson = dataFolder / (std::string(backupFileName) + std::string(jsonFileExtension));
    // Without the trim, "/data/game/" would give "/data/game/SaveData" inside the folder instead
    // of "/data/gameSaveData" next to it.
    const std::string folderText = WithoutTrailingSeparators(dataFolder.string());
    paths.legacyMain = folderText + std::string(saveFileName);
    paths.legacyBackup = folderText + std::string(backupFileName);
    paths.recoveryFolder = dataFolder / std::string(recoveryFolderName);
    return paths;
}

std::vector<fs::path> SaveFilePaths::SaveFiles() const {
    return {mainJson, backupJson, legacyMain, legacyBackup};
}

std::vector<std::string> SaveFilePaths::LegacyFileNames() const {
    return {legacyMain.filename().string(), legacyBackup.filename().string()};
}

std::vector<fs::path> SaveFilePaths::RejectedJsonFiles() const {
    return {mainJson, backupJson, WithTemp(mainJson), WithTemp(backupJson)};
}

std::vector<std::pair<fs::path, std::string>> SaveFilePaths::ExportEntries() const {
    std::vector<std::pair<fs::path, std::string>> entries;
    // Save files are listed without an existence check, so the consumer must expect paths that are
    // absent.
    for (const fs::path& file : SaveFiles()) {
        entries.emplace_back(file, file.filename().string());
        entries.emplace_back(WithTemp(file), file.filename().string() + ".tmp");
    }
    if (!SaveFileStorage::Exists(recoveryFolder)) return entries;
    std::vector<std::pair<fs::path, std::string>> recovery;
    std::error_code ec;
    // A failed step sets ec and ends the loop; the check after it turns a partial listing into an
    // exception.
    for (fs::recursive_directory_iterator it(recoveryFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        // symlink_status() does not follow links, so links are left out along with folders.
        if (it->symlink_status(typeError).type() != fs::file_type::regular) continue;
        std::string relative = it->path().lexically_relative(dataFolder).generic_string();
        std::replace(relative.begin(), relative.end(), '\\', '/');
        recovery.emplace_back(it->path(), relative);
    }
    if (ec) throw std::system_error(ec, "list '" + recoveryFolder.string() + "'");
    // Directory order is unspecified; sorting makes the export order repeatable.
    std::sort(recovery.begin(), recovery.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    entries.insert(entries.end(), recovery.begin(), recovery.end());
    return entries;
}

}  // namespace Tolmek::SaveSystem::Json
