#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/save/json/json_populate_service.hpp"
#include "game/save/json/save_record.hpp"
#include "game/save/json/save_root.hpp"

namespace Tolmek::SaveSystem::Json {

enum class SaveFormatting { None, Indented };

// The settings and every text and value conversion of save documents.
//
// Document text: an object with "saveVersion" (left out when 0), "appVersion" (left out when
// none) and "modules", in that order; indented output uses two spaces per level and "\n".
// Inside "modules" every module and field value is written as it stands, JSON null included.
class SaveJsonSerializer {
  public:
    static const SaveJsonSettings& Settings();
    static const SaveJsonSettings& LegacyImportSettings();
    static SaveJsonSettings CreateSettings(bool importLegacyFields);
    static const JsonPopulateService& PopulateService();

    static SaveRoot CreateRoot(int32_t saveVersion);

    // The document as a JSON tree, and as text.
    static JsonValue ToJson(const SaveRoot& saveRoot);
    static std::string Serialize(const SaveRoot& saveRoot,
                                 SaveFormatting formatting = SaveFormatting::Indented);

    // Reads a document. Throws SaveArgumentException "Json string is null or empty" for empty
    // text, SaveJsonReaderException for text that is not one JSON document, and
    // SaveJsonException "Deserialized SaveRoot is null" for "null" (or for text of only blanks)
    // and for a document of the wrong shape. A missing or null "modules" becomes an empty map; a
    // missing "saveVersion" reads as 0 and a missing or null "appVersion" as none.
    static SaveRoot Deserialize(std::string_view json);
    static SaveRoot FromJson(JsonValue json);
    static bool TryDeserialize(std::string_view json, SaveRoot& saveRoot) noexcept;

    // Serialize, then SaveFileStorage::Write; nothing is written when serialising fails.
    static void SerializeToFile(const std::filesystem::path& filePath, const SaveRoot& saveRoot,
                                SaveFormatting formatting,
                                const std::optional<std::filesystem::path>& backupFilePath);
    // Reads the whole file as UTF-8 text (a leading byte-order mark is accepted) and calls
    // Deserialize. Throws SaveFileNotFoundException when the file or its folder is missing.
    static SaveRoot DeserializeFromFile(const std::filesystem::path& filePath);
    static bool TryDeserializeFromFile(const std::filesystem::path& filePath,
                                       SaveRoot& saveRoot) noexcept;

    template <class T>
    static JsonValue SerializeValue(const T& value) {
        return WriteSaveValue(value, Settings());
    }
    // The same with the legacy import settings: obsolete record members are written too.
    template <class T>
    static JsonValue SerializeLegacyValue(const T& value) {
        return WriteSaveValue(value, LegacyImportSettings());
    }
    // JSON null (or an absent value) gives T's default; conversion errors propagate.
    template <class T>
    static T DeserializeValue(const JsonValue* json) {
        if (!json || json->is_null()) return T{};
        return ReadSaveValue<T>(*json, Settings());
    }
    template <class T>
    static void PopulateValue(const JsonValue& json, T& existing) {
        PopulateService().Populate(json, existing);
    }
    template <class T, class Factory>
    static void MergeByIndex(const JsonValue* incoming, std::vector<T>& target, Factory create,
                             bool autoAdd) {
        PopulateService().MergeByIndex(incoming, target, create, autoAdd);
    }
};

}  // namespace Tolmek::SaveSystem::Json
