#pragma once

#include <filesystem>
#include <optional>

#include "game/save/json/save_root.hpp"

namespace Tolmek::SaveSystem::Json {

// Reads an old binary save file into a save document of version 0 (not yet migrated).
class LegacySaveReader {
  public:
    // None when the decoded root is not a module map. Throws SaveFileNotFoundException when the
    // file or its folder is missing, SaveIoException when it cannot be read, and
    // LegacySaveFormatException when its content is broken or not accepted.
    static std::optional<SaveRoot> ReadFile(const std::filesystem::path& path);
};

}  // namespace Tolmek::SaveSystem::Json
