/*
 * Writes, reads, archives and deletes save files with POSIX calls, arranged so that an interrupted
 * operation leaves whole files under their final names. New content goes to a temporary file, is
 * flushed, and takes its real name by rename. Archives are not folders but groups of files in the
 * recovery folder that share a 15-character UTC stamp as name prefix; a file first gets a pending
 * name and then an archived one, which lets a later Archive call finish an interrupted one.
 * Low-level helpers throw system errors, which the public operations mostly wrap in
 * SaveIoException with the original nested. The one piece of shared state is the fault injector.
 */
#include "game/save/json/files/save_file_storage.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <system_error>

#include "engine/core/utf8.hpp"
#include "game/save/json/files/archive_timestamp.hpp"
#include "game/save/json/save_exceptions.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

namespace fs = std::filesystem;

// A function-local static is built on first use, so the injector can be set from any static
// initializer. It starts empty, which makes BeforeOperation do nothing.
SaveFileStorage::FaultInjector& Injector() {
    static SaveFileStorage::FaultInjector injector;
    return injector;
}

// Runs ahead of the system call, so an injector that throws simulates a failure in which the
// operation did not happen. For renames and links the path passed is the destination.
void BeforeOperation(std::string_view operation, const fs::path& target) {
    if (Injector()) Injector()(operation, target);
}

// The default argument reads errno at the call, so nothing that may change errno should run in
// between. Callers pass a code explicitly when they saved it earlier or detected the condition
// themselves, as with EEXIST and EISDIR.
[[noreturn]] void ThrowErrno(const std::string& operation, int error = errno) {
    throw std::system_error(error, std::generic_category(), operation);
}

std::string Quoted(const fs::path& path) {
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

// Closes the descriptor on every path.
class FileDescriptor {
  public:
    // Takes ownership of the descriptor. A negative value from a failed open is accepted and
    // ignored by the destructor, so the caller can test get() afterwards.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void Close() {
        int fd = fd_;
        // Cleared before closing, so that the destructor does not close the same number again when
        // close reports an error and this method throws. By then the number could belong to
        // another file.
        fd_ = -1;
        if (::close(fd) != 0) ThrowErrno("close");
    }

  private:
    int fd_;
};

// write() may accept fewer bytes than asked, so the loop advances by what was written. Each call
// is capped at 1 MiB: 2.5 MiB need at least three calls. An interruption by a signal is retried
// with the same position.
void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, std::min<size_t>(size, 1 << 20));
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("write");
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

// Creates (truncating) the file, writes the parts, flushes them to the storage device and closes.
void WriteDurably(const fs::path& path, std::initializer_list<std::string_view> parts) {
    BeforeOperation("write", path);
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) ThrowErrno("open");
    for (std::string_view part : parts)
        WriteAll(fd.get(), part.data(), part.size());
    // The data must reach the device before the callers rename the file; otherwise a power cut
    // could leave the final name on incomplete content.
    if (::fsync(fd.get()) != 0) ThrowErrno("fsync");
    // Closing explicitly reports an error that the destructor would swallow.
    fd.Close();
}

// Makes completed renames in the folder durable; a failure here loses nothing already written.
void SyncDirectory(const fs::path& directory) noexcept {
    // parent_path() of a bare file name is empty and stands for the current folder.
    int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string ReadAllText(const fs::path& path) {
    std::vector<uint8_t> bytes = SaveFileStorage::ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// One rename, replacing the destination; durable once the folder is synced.
void Rename(const fs::path& source, const fs::path& destination) {
    BeforeOperation("rename", destination);
    if (::rename(source.c_str(), destination.c_str()) != 0) ThrowErrno("rename");
}

// File systems without hard links (or without them between these names) refuse with these.
bool HardLinksUnsupported(int error) {
    // EMLINK means that the file has reached its link limit; copying works there too. Codes
    // outside this list, such as ENOENT, are treated as real failures by LinkOrCopy.
    return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP ||
           error == EOPNOTSUPP || error == ENOSYS;
}

// Gives `temporary` the current content of `source` without reading it when the file system
// allows: a second name for the same file. Elsewhere the content is copied and flushed.
void LinkOrCopy(const fs::path& source, const fs::path& temporary) {
    ::unlink(temporary.c_str());  // left by an interrupted earlier write
    BeforeOperation("link", temporary);
    // Following a symbolic link, as reading the main file would.
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return;
    }
    // Saved at once, because later calls may overwrite errno.
    const int error = errno;
    if (!HardLinksUnsupported(error)) ThrowErrno("link", error);
    WriteDurably(temporary, {ReadAllText(source)});
}

// lstat() does not follow links, so a link to a folder is not a folder here and can be unlinked
// like a file.
bool IsDirectory(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Regular files (and links) directly in the folder, by name.
std::vector<std::string> ListFileNames(const fs::path& directory) {
    // The names are collected before the caller acts on them, so renaming or deleting files in the
    // folder cannot disturb the iteration. Sorting gives callers a repeatable order.
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // This test follows links, so a link to a folder is skipped while a dangling link is
        // listed.
        if (it->is_directory(typeError)) continue;
        names.push_back(it->path().filename().string());
    }
    if (ec) throw std::system_error(ec, "list " + Quoted(directory));
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the name of an archive member: base "r/20240307-101500" and name "SaveData.json" give
// "r/20240307-101500", the separator and "SaveData.json" in one file name.
fs::path Sibling(const fs::path& base, std::string_view separator, std::string_view name) {
    return base.parent_path() /
           (base.filename().string() + std::string(separator) + std::string(name));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

void CreateDirectories(const fs::path& directory) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) throw std::system_error(ec, "create folder " + Quoted(directory));
}

}  // namespace

void SaveFileStorage::SetFaultInjector(FaultInjector injector) {
    Injector() = std::move(injector);
}

// Looks at the name itself, so a dangling link exists. A missing file or parent folder gives
// false, but other errors, such as a denied access, throw: callers must not mistake an unreadable
// file for an absent one.
bool SaveFileStorage::Exists(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    ThrowErrno("stat " + Quoted(path));
}

// The rename is atomic within one file system and fails across two. A failed folder sync is not
// reported, since the new name is already in place.
void SaveFileStorage::ReplaceOrMove(const fs::path& source, const fs::path& destination) {
    Rename(source, destination);
    SyncDirectory(destination.parent_path());
}

void SaveFileStorage::TryDeleteTemporary(const fs::path& filePath) noexcept {
    ::unlink(filePath.c_str());
}

void SaveFileStorage::Write(const fs::path& filePath, std::string_view text,
                            const std::optional<fs::path>& backupFilePath) {
    const fs::path tempPath = filePath.string() + std::string(tempSuffix);
    const std::optional<fs::path> backupTempPath =
        backupFilePath ? std::optional<fs::path>(backupFilePath->string() + std::string(tempSuffix))
                       : std::nullopt;
    // Follows the step in progress, so that the error message names the path that could not be
    // written.
    fs::path target = tempPath;
    try {
        // The new document is complete on the device before either existing save is touched; a
        // failure here leaves both as they were.
        WriteDurably(tempPath, {eng::utf8::kBom, text});
        // The previous main file becomes the backup by name: at every moment both names hold
        // whole files (the new one reached the device before it was named), the main one the
        // old or the new document. The renames reach the device with the file system's next
        // commit, in whichever order; a power cut before it leaves the old main file.
        if (backupFilePath && Exists(filePath)) {
            target = *backupTempPath;
            // The link makes both names share one file. That is harmless because the next rename
            // gives the main name to a different file instead of writing into the shared one, so
            // the backup keeps the old document.
            LinkOrCopy(filePath, *backupTempPath);
            target = *backupFilePath;
            Rename(*backupTempPath, *backupFilePath);
        }
        target = filePath;
        Rename(tempPath, filePath);
    } catch (const std::exception& e) {
        // If the backup was already replaced, it holds the same document as the main file, which
        // still has its old content.
        TryDeleteTemporary(tempPath);
        if (backupTempPath) TryDeleteTemporary(*backupTempPath);
        std::throw_with_nested(
            SaveIoException("Failed to commit save at " + Quoted(target) + ". " + e.what()));
    }
    // rename() succeeds without doing anything when both names already refer to the same file, as
    // when an earlier write stopped between its two renames. The backup's temporary name then
    // survives and has to be removed here.
    TryDeleteTemporary(tempPath);
    if (backupTempPath) TryDeleteTemporary(*backupTempPath);
}

// Reads until end of file instead of trusting a size asked for beforehand, so the limit also holds
// for a file that grows meanwhile. A missing file gets its own exception type, letting callers
// tell it from a read failure.
std::vector<uint8_t> SaveFileStorage::ReadAllBytes(const fs::path& path, size_t maxBytes) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            throw SaveFileNotFoundException("Could not find file " + Quoted(path) + ".");
        }
        throw SaveIoException("Could not open file " + Quoted(path) + ". " +
                              std::generic_category().message(errno));
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 14];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw SaveIoException("Could not read file " + Quoted(path) + ". " +
                                  std::generic_category().message(errno));
        }
        if (n == 0) break;
        // Checked before appending, so the buffer does not exceed the limit. With maxBytes 20,000,
        // reads of 16,384 and 3,616 bytes pass, and one further byte throws.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            throw SaveIoException("File " + Quoted(path) + " is larger than " +
                                  std::to_string(maxBytes) + " bytes.");
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

// Returns a name prefix and creates nothing; the member files add a separator and their own name
// to it.
fs::path SaveFileStorage::CreateArchivePath(const fs::path& recoveryDirectory,
                                            Clock::time_point nowUtc) {
    return recoveryDirectory / FormatArchiveTimestamp(nowUtc);
}

std::optional<std::chrono::sys_seconds> SaveFileStorage::TryGetArchiveTimestamp(
    const fs::path& archiveBase) {
    return ParseArchiveTimestamp(archiveBase.filename().string());
}

// Archived members come first, then pending ones, each group sorted by name. A missing recovery
// folder gives an empty list.
std::vector<fs::path> SaveFileStorage::GetArchiveFiles(const fs::path& archiveBase) {
    const fs::path directory = archiveBase.parent_path();
    if (!Exists(directory)) return {};
    const std::string base = archiveBase.filename().string();
    std::vector<fs::path> archived, pending;
    for (const std::string& name : ListFileNames(directory)) {
        if (StartsWith(name, base + std::string(archivedSeparator))) {
            archived.push_back(directory / name);
        } else if (StartsWith(name, base + std::string(pendingSeparator))) {
            pending.push_back(directory / name);
        }
    }
    archived.insert(archived.end(), pending.begin(), pending.end());
    return archived;
}

// A pending name left in the folder means that Archive stopped before its second phase was
// complete; calling Archive again with the same base finishes it.
bool SaveFileStorage::IsArchivePending(const fs::path& archiveBase) {
    const fs::path directory = archiveBase.parent_path();
    if (!Exists(directory)) return false;
    const std::string prefix = archiveBase.filename().string() + std::string(pendingSeparator);
    auto names = ListFileNames(directory);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return StartsWith(name, prefix); });
}

// Works in two phases: the given files move to pending names, then the pending files of this base
// move to archived names. A repeated call skips sources that have already moved, and its second
// phase also picks up pending files from the earlier call, even if they are not in filePaths.
fs::path SaveFileStorage::Archive(const std::vector<fs::path>& filePaths,
                                  const fs::path& archiveBase) {
    const fs::path directory = archiveBase.parent_path();
    for (const fs::path& file : filePaths) {
        try {
            CreateDirectories(directory);
            if (!Exists(file)) continue;
            const std::string name = file.filename().string();
            fs::path pending = Sibling(archiveBase, pendingSeparator, name);
            fs::path archived = Sibling(archiveBase, archivedSeparator, name);
            // rename() would replace an existing member, so the copy archived first wins and the
            // source stays where it is.
            if (Exists(pending) || Exists(archived)) continue;
            BeforeOperation("rename", pending);
            if (::rename(file.c_str(), pending.c_str()) != 0) ThrowErrno("rename");
        } catch (const std::exception& e) {
            std::throw_with_nested(SaveIoException("Failed to archive " + Quoted(file) + " to " +
                                                   Quoted(archiveBase) + ". " + e.what()));
        }
    }
    try {
        CreateDirectories(directory);
        const std::string prefix = archiveBase.filename().string() + std::string(pendingSeparator);
        for (const std::string& name : ListFileNames(directory)) {
            if (!StartsWith(name, prefix)) continue;
            // The original file name is what follows the pending prefix, so just the separator
            // changes.
            fs::path destination = Sibling(archiveBase, archivedSeparator,
                                           std::string_view(name).substr(prefix.size()));
            // An occupied destination stops the archive with an error, as the rename would
            // silently overwrite it.
            if (Exists(destination)) {
                ThrowErrno("rename " + Quoted(directory / name), EEXIST);
            }
            BeforeOperation("rename", destination);
            if (::rename((directory / name).c_str(), destination.c_str()) != 0) {
                ThrowErrno("rename");
            }
        }
        SyncDirectory(directory);
    } catch (const std::exception& e) {
        std::throw_with_nested(SaveIoException("Failed to complete recovery archive at " +
                                               Quoted(archiveBase) + ". " + e.what()));
    }
    return archiveBase;
}

// Absent files are skipped, so the call can be repeated after a failure. It stops at the first
// error, with the files before it already deleted.
void SaveFileStorage::DeleteRejectedFiles(const std::vector<fs::path>& filePaths) {
    for (const fs::path& file : filePaths) {
        try {
            if (!Exists(file)) continue;
            BeforeOperation("delete", file);
            if (IsDirectory(file)) ThrowErrno("delete", EISDIR);
            // ENOENT means that the file vanished after the check above, which is the wanted
            // result.
            if (::unlink(file.c_str()) != 0 && errno != ENOENT) ThrowErrno("delete");
        } catch (const std::exception& e) {
            std::throw_with_nested(SaveIoException("Failed to delete rejected save at " +
                                                   Quoted(file) + ". " + e.what()));
        }
    }
}

void SaveFileStorage::DeleteArchive(const fs::path& archiveBase,
                                    const ArchiveDeletedCallback& onArchiveDeleted) {
    try {
        DeleteRejectedFiles(GetArchiveFiles(archiveBase));
    } catch (const std::exception& e) {
        std::throw_with_nested(SaveIoException("Failed to delete recovery archive at " +
                                               Quoted(archiveBase) + ". " + e.what()));
    }
    // Called once the members are gone, and also when there were none. Being outside the try
    // block, an exception from the callback reaches the caller unwrapped.
    if (onArchiveDeleted) onArchiveDeleted(archiveBase);
}

std::optional<fs::path> SaveFileStorage::CleanupArchivesAndGetRetainedPath(
    const fs::path& recoveryDirectory, const ArchiveDeletedCallback& onArchiveDeleted,
    Clock::time_point nowUtc) {
    if (!Exists(recoveryDirectory)) return std::nullopt;
    // Several members share one base, and the set reduces them to one. The stamps have fixed width
    // with leading zeros, so text order is also time order.
    std::set<std::string> bases;
    for (const std::string& name : ListFileNames(recoveryDirectory)) {
        // 15 characters of stamp, a separator and at least one character of name; this also makes
        // the access to rest[0] below valid.
        if (name.size() < 17) continue;
        std::string_view rest = std::string_view(name).substr(15);
        if (rest[0] != '_' && !StartsWith(rest, pendingSeparator)) continue;
        std::string base = name.substr(0, 15);
        if (ParseArchiveTimestamp(base)) bases.insert(std::move(base));
    }
    const std::chrono::seconds retention = std::chrono::days(archiveRetentionDays);
    const std::chrono::sys_seconds now = std::chrono::floor<std::chrono::seconds>(nowUtc);
    std::optional<fs::path> retained;
    for (const std::string& base : bases) {
        const fs::path basePath = recoveryDirectory / base;
        // The dereference is valid because just parseable bases entered the set. A stamp in the
        // future gives a negative age, which counts as within the retention time.
        const std::chrono::seconds age = now - *ParseArchiveTimestamp(base);
        // Going from oldest to newest, the first base within the retention time is kept and the
        // others are deleted. If of 20240301, 20240320 and 20240325 the first has expired,
        // 20240320 is returned and the other two go.
        if (age < retention && !retained) {
            retained = basePath;
        } else {
            DeleteArchive(basePath, onArchiveDeleted);
        }
    }
    return retained;
}

std::vector<fs::path> SaveFileStorage::GetArchivedLegacyFiles(
    const fs::path& recoveryDirectory, const std::vector<std::string>& legacyFileNames) {
    if (!Exists(recoveryDirectory)) return {};
    std::vector<fs::path> found;
    for (const std::string& name : ListFileNames(recoveryDirectory)) {
        if (name.size() <= 15 || !ParseArchiveTimestamp(std::string_view(name).substr(0, 15))) {
            continue;
        }
        std::string_view rest = std::string_view(name).substr(15);
        // The whole rest must match, so "gameSaveData" does not pick up "gameSaveData_backup".
        // Pending names count too, which finds files of an interrupted archive.
        bool matches = std::any_of(legacyFileNames.begin(), legacyFileNames.end(),
                                   [&](const std::string& legacy) {
                                       return rest == std::string(archivedSeparator) + legacy ||
                                              rest == std::string(pendingSeparator) + legacy;
                                   });
        if (matches) found.push_back(recoveryDirectory / name);
    }
    // Within one folder the path order starts with the stamp, so the oldest archives come first.
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return a.string() < b.string(); });
    return found;
}

fs::path SaveFileStorage::ArchiveCloudData(const fs::path& recoveryDirectory,
                                           std::span<const uint8_t> bytes,
                                           Clock::time_point nowUtc) {
    // Cloud data joins the retained archive if there is one; otherwise a new base is made from the
    // current time. The cleanup passes no callback, so its deletions are not announced.
    std::optional<fs::path> base = CleanupArchivesAndGetRetainedPath(recoveryDirectory, {}, nowUtc);
    if (!base) base = CreateArchivePath(recoveryDirectory, nowUtc);
    const fs::path target = base->string() + std::string(cloudDataSuffix);
    if (Exists(target)) {
        if (IsDirectory(target)) {
            throw SaveIoException("Cloud archive destination is a directory: " + Quoted(target) +
                                  ".");
        }
        // Data already archived under this base is kept, and the bytes of this call are not
        // written.
        return target;
    }
    try {
        CreateDirectories(recoveryDirectory);
        const fs::path temp = target.string() + std::string(tempSuffix);
        // The temporary file keeps a partial write away from the target name, whose existence
        // alone makes later calls return early.
        WriteDurably(temp,
                     {std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
        ReplaceOrMove(temp, target);
    } catch (const std::exception& e) {
        std::throw_with_nested(
            SaveIoException("Failed to archive cloud data at " + Quoted(target) + ". " + e.what()));
    }
    return target;
}

}  // namespace Tolmek::SaveSystem::Json
