/*
 * Holds attachments in memory and writes them to disk when the sheet is shown. AddFile keeps only
 * names that IsPlainName accepts, because Show joins each one to the path from Folder. Show passes
 * every attachment to WriteAll, turns the first error text into an exception, and schedules the
 * callback only once all files are written. Nothing empties files_, so a second Show writes the
 * same attachments again.
 */
#include "engine/platform/share_sheet.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/platform/platform.hpp"
#include "engine/scene/application.hpp"

namespace eng::platform {
namespace fs = std::filesystem;

namespace {
constexpr const char* kSection = "share";

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

// Returns an empty string on success, else the error text. Truncating replaces an older file of
// that name, so of two attachments with one name the later stays.
std::string WriteAll(const fs::path& folder, const std::string& name,
                     const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create " + folder.string() + ": " + ec.message();
    const fs::path target = folder / name;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + target.string();
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a failure that appears only then is still caught by the
    // check below.
    out.close();
    if (!out) return "cannot write " + target.string();
    return {};
}
}  // namespace

bool ShareSheet::IsAvailable() {
    return Platform::Setting<bool>(kSection, "available", true);
}

std::string ShareSheet::Folder() {
    const std::string configured = Platform::Setting<std::string>(kSection, "folder", "");
    if (!configured.empty()) return configured;
    fs::path data = fs::path(Application::persistentDataPath()).lexically_normal();
    // A trailing separator leaves no file name: "/a/game/" becomes "/a/game" here, which gives
    // "/a/game-share".
    if (!data.has_filename()) data = data.parent_path();
    return (data.parent_path() / (data.filename().string() + "-share")).string();
}

bool ShareSheet::AddFile(std::vector<uint8_t> bytes, const std::string& name,
                         const std::string& contentType) {
    if (!IsPlainName(name)) return false;
    files_.push_back({std::move(bytes), name, contentType});
    return true;
}

void ShareSheet::Show(Completed completed) {
    const fs::path folder = Folder();
    std::string error;
    for (const Attachment& a : files_) {
        error = WriteAll(folder, a.name, a.bytes);
        if (!error.empty()) throw std::runtime_error("Share sheet: " + error);
    }
    Platform::After(0, [completed = std::move(completed)] {
        if (completed) completed(std::string());
    });
}

}  // namespace eng::platform
