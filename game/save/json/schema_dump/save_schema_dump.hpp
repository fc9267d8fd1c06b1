#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/json/schema_dump/schema_dump_field.hpp"

namespace Tolmek::SaveSystem::Json {

// A plain-text description of every saved module: its saved fields, their current values and the
// full tree of their types, for understanding what old save files contain.
class SaveSchemaDump {
  public:
    struct Module {
        std::string className;       // the module's full class name
        std::string gameObjectName;  // the object it sits on
        std::vector<SchemaDumpField> fields;
    };
    struct Header {
        std::chrono::system_clock::time_point time;
        std::string productName;
        std::string engineVersionLine;
        std::string persistentDataPath;
    };

    static constexpr std::string_view kLogPrefix = "[SaveSchemaDump] ";

    // Modules sorted by class name, fields by name (exact character order).
    static std::string BuildText(const Header& header, std::vector<Module> modules);
    // "save_schema_" + local time as "yyyyMMdd_HHmmss" + ".txt".
    static std::string FileName(std::chrono::system_clock::time_point time);
    // Writes the text as UTF-8 into the data folder and logs "[SaveSchemaDump] <path>"; a failure
    // is logged as an error "[SaveSchemaDump] <full text>" and gives none.
    static std::optional<std::filesystem::path> WriteToFolder(
        const std::filesystem::path& dataFolder, std::chrono::system_clock::time_point time,
        const std::string& text);

    // The type tree lines of one type at an indent, as the dump writes them.
    static void AppendTypeTree(std::string& out, const SaveTypeInfo* type,
                               const std::string& indent);
};

}  // namespace Tolmek::SaveSystem::Json
