#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tolmek::SaveSystem::Json {

// Every file operation of the save system: the crash-safe write of the save document with its
// backup, the recovery archives that receive rejected saves and unreadable cloud data instead of
// deleting them, their clean-up, and the zip export. It moves text, bytes and files only; the
// caller chooses the paths (built from the data folder and fixed names) and the moments.
// Failures are thrown as SaveIoException with the underlying error nested; nothing is logged.
// Holds no state; one caller at a time.
class SaveFileStorage {
  public:
    using Clock = std::chrono::system_clock;
    using ArchiveDeletedCallback = std::function<void(const std::filesystem::path& archiveBase)>;
    // Called before each file-system operation ("write", "link", "rename", "delete") with its
    // target; tests install one that throws to simulate failures.
    using FaultInjector =
        std::function<void(std::string_view operation, const std::filesystem::path& target)>;

    static constexpr int archiveRetentionDays = 30;
    static constexpr std::string_view archiveTimestampFormat = "yyyyMMdd-HHmmss";
    static constexpr std::string_view tempSuffix = ".tmp";
    static constexpr std::string_view archivedSeparator = "_";
    static constexpr std::string_view pendingSeparator = ".pending_";
    static constexpr std::string_view cloudDataSuffix = "_CloudSaveData.json";

    // Writes `text` as UTF-8 with a byte-order mark through "<filePath>.tmp" (flushed to the
    // device), first renewing the backup from the current main file when `backupFilePath` is
    // given and a main file exists, then moves the temporary file over the main file. The backup
    // is renewed without reading the main file: a hard link to it is renamed over the backup
    // (copied only where the file system has no hard links). Temporary files never remain.
    // Throws "Failed to commit save at '<target>'. ...".
    static void Write(const std::filesystem::path& filePath, std::string_view text,
                      const std::optional<std::filesystem::path>& backupFilePath = std::nullopt);
    // An entry of any kind exists at the path; false when it or its folder is missing.
    static bool Exists(const std::filesystem::path& path);
    // Moves the source over the destination in one rename (replacing it when present).
    static void ReplaceOrMove(const std::filesystem::path& source,
                              const std::filesystem::path& destination);
    static void TryDeleteTemporary(const std::filesystem::path& filePath) noexcept;

    static std::filesystem::path CreateArchivePath(const std::filesystem::path& recoveryDirectory,
                                                   Clock::time_point nowUtc = Clock::now());
    static std::optional<std::chrono::sys_seconds> TryGetArchiveTimestamp(
        const std::filesystem::path& archiveBase);
    // Files named base + "_" + ..., then base + ".pending_" + ..., each group sorted by name.
    static std::vector<std::filesystem::path> GetArchiveFiles(
        const std::filesystem::path& archiveBase);
    static bool IsArchivePending(const std::filesystem::path& archiveBase);
    // Two-phase move of the existing files into the archive; never overwrites an archived file.
    static std::filesystem::path Archive(const std::vector<std::filesystem::path>& filePaths,
                                         const std::filesystem::path& archiveBase);
    static void DeleteRejectedFiles(const std::vector<std::filesystem::path>& filePaths);
    // Deletes archives 30 days old or older and every archive after the oldest younger one;
    // returns the retained archive's base, if any. Ages are whole seconds, so a stamp of any
    // year the name can hold is judged correctly.
    static std::optional<std::filesystem::path> CleanupArchivesAndGetRetainedPath(
        const std::filesystem::path& recoveryDirectory,
        const ArchiveDeletedCallback& onArchiveDeleted = {},
        Clock::time_point nowUtc = Clock::now());
    static std::vector<std::filesystem::path> GetArchivedLegacyFiles(
        const std::filesystem::path& recoveryDirectory,
        const std::vector<std::string>& legacyFileNames);
    // Keeps the first cloud data archived under the retained (or a new) archive.
    static std::filesystem::path ArchiveCloudData(const std::filesystem::path& recoveryDirectory,
                                                  std::span<const uint8_t> bytes,
                                                  Clock::time_point nowUtc = Clock::now());
    // A zip of the existing sources under their entry names; none when no source exists.
    static std::optional<std::vector<uint8_t>> CreateZipArchive(
        const std::vector<std::pair<std::filesystem::path, std::string>>& entries);

    // The whole file; throws SaveFileNotFoundException when it or its folder is missing and
    // SaveIoException for other failures or a file larger than `maxBytes`.
    static std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path,
                                             size_t maxBytes = kMaxReadBytes);
    static constexpr size_t kMaxReadBytes = 64u << 20;

    static void SetFaultInjector(FaultInjector injector);

  private:
    static void DeleteArchive(const std::filesystem::path& archiveBase,
                              const ArchiveDeletedCallback& onArchiveDeleted);
};

}  // namespace Tolmek::SaveSystem::Json
