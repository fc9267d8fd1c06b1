/*
 * Loads the whole file into memory and passes its bytes to the converter; a missing result and
 * exceptions reach the caller unchanged.
 */
#include "game/save/json/legacy/legacy_save_reader.hpp"

#include "game/save/json/files/save_file_storage.hpp"
#include "game/save/json/legacy/legacy_save_converter.hpp"

namespace Tolmek::SaveSystem::Json {

std::optional<SaveRoot> LegacySaveReader::ReadFile(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes = SaveFileStorage::ReadAllBytes(path);
    return LegacySaveConverter::ConvertStream(bytes);
}

}  // namespace Tolmek::SaveSystem::Json
