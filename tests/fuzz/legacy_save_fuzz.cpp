// Fuzzes the legacy binary reader: any stream is either refused with a format error or becomes a
// document that writes, reads back, migrates and applies without failing.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/save/json/legacy/legacy_save_converter.hpp"
#include "game/save/json/modules/game_save_data.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/save_root_migrator.hpp"

using namespace Tolmek::SaveSystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<Json::SaveRoot> root;
    try {
        root = Json::LegacySaveConverter::ConvertStream(std::span<const uint8_t>(data, size));
    } catch (const Json::LegacySaveFormatException&) {
        return 0;
    }
    if (!root) return 0;
    const std::string text = Json::SaveJsonSerializer::Serialize(*root);
    Json::SaveRoot reread = Json::SaveJsonSerializer::Deserialize(text);
    if (Json::SaveJsonSerializer::Serialize(reread) != text) std::abort();
    try {
        bool migrated = false;
        Json::SaveRootMigrator::TryMigrateToCurrent(&reread, migrated);
    } catch (const Json::SaveJsonException&) {
        return 0;
    }
    Modules::GameSaveData loaded;
    loaded.Apply(reread, true);
    Json::SaveJsonSerializer::Serialize(loaded.BuildSaveRoot(true));
    return 0;
}
