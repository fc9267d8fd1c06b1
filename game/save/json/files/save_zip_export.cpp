/*
 * Builds a zip of save files wholly in memory and returns its bytes. CreateZipArchive walks the
 * entry list, skips sources that do not exist and hands the contents of the others to
 * MemoryZip::Add. Finish then closes the archive, which makes libzip write it into the buffer
 * source, and reads that buffer back. Finish must be the last call on a MemoryZip, since it gives
 * up the archive handle that Add needs.
 */
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/save/json/files/save_file_storage.hpp"
#include "game/save/json/save_exceptions.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

namespace fs = std::filesystem;

std::string ZipErrorText(zip_error_t* error) {
    return zip_error_strerror(error);
}

// An in-memory zip archive; the buffer source outlives the archive so its bytes can be read after
// the archive is closed.
class MemoryZip {
  public:
    MemoryZip() {
        zip_error_init(&error_);
        source_ = zip_source_buffer_create(nullptr, 0, 0, &error_);
        if (!source_)
            throw SaveIoException("Could not create zip buffer. " + ZipErrorText(&error_));
        // ZIP_TRUNCATE starts a new archive, so libzip does not try to parse the empty buffer as
        // an existing zip.
        archive_ = zip_open_from_source(source_, ZIP_TRUNCATE, &error_);
        if (!archive_) {
            zip_source_free(source_);
            throw SaveIoException("Could not create zip archive. " + ZipErrorText(&error_));
        }
        zip_source_keep(source_);  // the archive holds one reference, this object the other
    }
    ~MemoryZip() {
        // Finish clears archive_, so an archive is discarded here only when an exception or an
        // early return skipped Finish.
        if (archive_) zip_discard(archive_);
        zip_source_free(source_);
        zip_error_fini(&error_);
    }
    MemoryZip(const MemoryZip&) = delete;
    MemoryZip& operator=(const MemoryZip&) = delete;

    void Add(const std::string& entryName, std::vector<uint8_t> bytes) {
        // Allocated with malloc because the last argument of zip_source_buffer, 1, lets libzip
        // release the data with free. An empty file still gets one byte, as malloc(0) may return
        // null and would look like a failure.
        void* data = std::malloc(bytes.empty() ? 1 : bytes.size());
        if (!data) throw std::bad_alloc();
        if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
        zip_source_t* entry = zip_source_buffer(archive_, data, bytes.size(), 1);
        if (!entry) {
            std::free(data);
            throw SaveIoException(zip_strerror(archive_));
        }
        zip_int64_t index =
            zip_file_add(archive_, entryName.c_str(), entry, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // Only a successful zip_file_add takes over the entry source; after a failure it is freed
        // here, and the data with it.
        if (index < 0) {
            zip_source_free(entry);
            throw SaveIoException(zip_strerror(archive_));
        }
        if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                     0) != 0) {
            throw SaveIoException(zip_strerror(archive_));
        }
    }

    std::vector<uint8_t> Finish() {
        zip_t* archive = archive_;
        // Cleared before closing: zip_close frees the archive on success and the failure path
        // discards it, so the destructor must not touch it again.
        archive_ = nullptr;
        if (zip_close(archive) != 0) {
            std::string message = zip_strerror(archive);
            zip_discard(archive);
            throw SaveIoException("Could not finish zip archive. " + message);
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_source_stat(source_, &stat) != 0 || zip_source_open(source_) != 0) {
            throw SaveIoException("Could not read zip archive.");
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(stat.size));
        zip_int64_t read = zip_source_read(source_, bytes.data(), bytes.size());
        zip_source_close(source_);
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
            throw SaveIoException("Could not read zip archive.");
        }
        return bytes;
    }

  private:
    zip_error_t error_;
    zip_source_t* source_ = nullptr;
    zip_t* archive_ = nullptr;
};

}  // namespace

std::optional<std::vector<uint8_t>> SaveFileStorage::CreateZipArchive(
    const std::vector<std::pair<fs::path, std::string>>& entries) {
    MemoryZip zip;
    size_t added = 0;
    for (const auto& [source, entryName] : entries) {
        if (!Exists(source)) continue;
        try {
            zip.Add(entryName, ReadAllBytes(source));
            ++added;
        } catch (const std::exception& e) {
            std::throw_with_nested(SaveIoException("Failed to export save file at '" +
                                                   source.string() + "'. " + e.what()));
        }
    }
    // libzip writes no archive without entries, so Finish would have nothing to read back.
    if (added == 0) return std::nullopt;
    return zip.Finish();
}

}  // namespace Tolmek::SaveSystem::Json
