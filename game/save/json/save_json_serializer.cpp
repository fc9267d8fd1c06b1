/*
 * Converts save documents between a SaveRoot, a JSON tree and text, and moves that text to and
 * from files. Reading is one path: the file's bytes are stripped of a byte-order mark and
 * repaired, Deserialize parses them, and FromJson checks the shape and fills a fresh SaveRoot.
 * Writing has two separate routes: ToJson builds a tree, while Serialize sends the modules
 * straight to a SaveDocumentWriter. The settings and the populate service are built on first use
 * and then shared. The Try functions turn an exception into false.
 */
#include "game/save/json/save_json_serializer.hpp"

#include <algorithm>

#include "engine/core/utf8.hpp"
#include "game/save/json/files/save_file_storage.hpp"
#include "game/save/json/save_document_keys.hpp"
#include "game/save/json/save_document_writer.hpp"
#include "game/save/json/save_exceptions.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

constexpr const char* kNullOrEmptyMessage = "Json string is null or empty";
constexpr const char* kNullRootMessage = "Deserialized SaveRoot is null";

// Empty text counts as blank here too, so Deserialize tests for empty first to keep its two
// exceptions apart.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Invalid byte sequences become U+FFFD, as a lenient UTF-8 text reader does.
std::string RepairUtf8(std::string_view text) {
    if (eng::utf8::IsValid(text)) return std::string(text);
    std::string repaired;
    // Only a starting size: U+FFFD takes three bytes, so replacing a single bad byte makes the
    // text longer.
    repaired.reserve(text.size());
    for (char32_t cp : eng::utf8::Decode(text))
        repaired += eng::utf8::Encode(cp);
    return repaired;
}

// Null becomes an empty object. Otherwise each module must be null or an object, and the error
// names the offender, as in SaveRoot.modules['FamilyManager'].
JsonValue ReadModules(JsonValue modules) {
    if (modules.is_null()) return JsonValue::object();
    if (!modules.is_object()) ThrowConversionError(modules, "SaveRoot.modules");
    for (auto& [name, module] : modules.items()) {
        if (!module.is_null() && !module.is_object()) {
            ThrowConversionError(module, "SaveRoot.modules['" + name + "']");
        }
    }
    return modules;
}

}  // namespace

const SaveJsonSettings& SaveJsonSerializer::Settings() {
    static const SaveJsonSettings settings = CreateSettings(false);
    return settings;
}

const SaveJsonSettings& SaveJsonSerializer::LegacyImportSettings() {
    static const SaveJsonSettings settings = CreateSettings(true);
    return settings;
}

SaveJsonSettings SaveJsonSerializer::CreateSettings(bool importLegacyFields) {
    SaveJsonSettings settings;
    settings.importLegacyFields = importLegacyFields;
    return settings;
}

const JsonPopulateService& SaveJsonSerializer::PopulateService() {
    // Calling Settings() here completes that static before the service, so it is also destroyed
    // after it.
    static const JsonPopulateService service(Settings());
    return service;
}

SaveRoot SaveJsonSerializer::CreateRoot(int32_t saveVersion) {
    return SaveRoot(saveVersion);
}

JsonValue SaveJsonSerializer::ToJson(const SaveRoot& saveRoot) {
    JsonValue json = JsonValue::object();
    // FromJson starts from version 0, so leaving 0 out still reads back as 0.
    if (saveRoot.saveVersion != 0) json[kSaveVersionKey] = saveRoot.saveVersion;
    if (saveRoot.appVersion) {
        // Checked now because a tree accepts any bytes and would fail only later, when it is
        // dumped.
        RequireValidUtf8(*saveRoot.appVersion);
        json[kAppVersionKey] = *saveRoot.appVersion;
    }
    json[kModulesKey] = saveRoot.modules.is_object() ? saveRoot.modules : JsonValue::object();
    return json;
}

std::string SaveJsonSerializer::Serialize(const SaveRoot& saveRoot, SaveFormatting formatting) {
    SaveDocumentWriter writer(saveRoot.saveVersion, saveRoot.appVersion, formatting);
    if (saveRoot.modules.is_object()) {
        for (const auto& [name, module] : saveRoot.modules.items())
            writer.WriteModule(name, module);
    }
    return writer.Finish();
}

SaveRoot SaveJsonSerializer::Deserialize(std::string_view json) {
    if (json.empty()) throw SaveArgumentException(kNullOrEmptyMessage, "json");
    if (IsBlank(json)) throw SaveJsonException(kNullRootMessage);
    // The text "null" passes both tests above and is caught by FromJson.
    return FromJson(ParseJsonText(json));
}

SaveRoot SaveJsonSerializer::FromJson(JsonValue json) {
    if (json.is_null()) throw SaveJsonException(kNullRootMessage);
    if (!json.is_object()) ThrowConversionError(json, "SaveRoot");
    SaveRoot root(0);
    if (auto it = json.find(kSaveVersionKey); it != json.end()) {
        root.saveVersion = ReadSaveValue<int32_t>(*it, Settings());
    }
    if (auto it = json.find(kAppVersionKey); it != json.end() && !it->is_null()) {
        root.appVersion = JsonToString(*it);
    }
    if (auto it = json.find(kModulesKey); it != json.end()) {
        // `json` is this function's own copy, so the module tree can be moved out rather than
        // copied.
        root.modules = ReadModules(std::move(*it));
    }
    return root;
}

bool SaveJsonSerializer::TryDeserialize(std::string_view json, SaveRoot& saveRoot) noexcept {
    try {
        // The assignment happens only after Deserialize has returned, so a document that is
        // rejected leaves the caller's saveRoot as it was.
        saveRoot = Deserialize(json);
        return true;
    } catch (...) {
        return false;
    }
}

void SaveJsonSerializer::SerializeToFile(
    const std::filesystem::path& filePath, const SaveRoot& saveRoot, SaveFormatting formatting,
    const std::optional<std::filesystem::path>& backupFilePath) {
    std::string text = Serialize(saveRoot, formatting);
    SaveFileStorage::Write(filePath, text, backupFilePath);
}

SaveRoot SaveJsonSerializer::DeserializeFromFile(const std::filesystem::path& filePath) {
    std::vector<uint8_t> bytes = SaveFileStorage::ReadAllBytes(filePath);
    // A view into `bytes`, which must outlive it. RepairUtf8 then returns a string of its own that
    // lasts until Deserialize returns. A file holding nothing but a byte-order mark ends up as
    // empty text and throws SaveArgumentException.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return Deserialize(RepairUtf8(eng::utf8::StripBom(text)));
}

bool SaveJsonSerializer::TryDeserializeFromFile(const std::filesystem::path& filePath,
                                                SaveRoot& saveRoot) noexcept {
    try {
        // Answers the ordinary missing file without an exception; a file that disappears after
        // this test is still handled by the catch.
        if (!SaveFileStorage::Exists(filePath)) return false;
        saveRoot = DeserializeFromFile(filePath);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace Tolmek::SaveSystem::Json
