#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/save_json_writer.hpp"
#include "game/save/json/save_module_schema.hpp"

namespace Tolmek::SaveSystem::Json {

// Streams a save document's text one module at a time, with no document in between: the bytes
// are those SaveJsonSerializer::Serialize gives for the document the same modules would build
// (SaveRoot with these versions, each binding written into it in turn). The header is written
// at construction; throws SaveJsonException when the application version is not UTF-8.
class SaveDocumentWriter {
  public:
    SaveDocumentWriter(int32_t saveVersion, const std::optional<std::string>& appVersion,
                       SaveFormatting formatting);

    // True when a module of that name was written already: a second one would have been merged
    // into the first in a document, which streaming cannot do.
    bool HasModule(std::string_view moduleName) const;
    ModuleWriteResult WriteModule(const ISaveModuleBinding& binding);
    // A module object (or any value) from a document, as it stands.
    void WriteModule(std::string_view moduleName, const JsonValue& module);
    // Closes the document and hands over its text.
    std::string Finish();

  private:
    SaveJsonWriter writer_;
    std::vector<std::string> moduleNames_;
};

}  // namespace Tolmek::SaveSystem::Json
