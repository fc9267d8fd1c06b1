/*
 * Writes a save document through calls in a fixed order. The constructor opens the root object and
 * the modules object inside it, each WriteModule call adds one key with its value, and Finish
 * closes both and takes the text. Names written so far are kept for HasModule; WriteModule does
 * not consult it, so callers have to ask first.
 */
#include "game/save/json/save_document_writer.hpp"

#include <algorithm>

#include "game/save/json/save_document_keys.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

// A late-game document is about 14 kB.
constexpr size_t kExpectedSize = 16 << 10;

}  // namespace

SaveDocumentWriter::SaveDocumentWriter(int32_t saveVersion,
                                       const std::optional<std::string>& appVersion,
                                       SaveFormatting formatting)
    : writer_(formatting == SaveFormatting::Indented, kExpectedSize) {
    if (appVersion) RequireValidUtf8(*appVersion);
    writer_.BeginObject();
    // Version 0 writes no key at all.
    if (saveVersion != 0) {
        writer_.Key(kSaveVersionKey);
        writer_.Integer(saveVersion);
    }
    if (appVersion) {
        writer_.Key(kAppVersionKey);
        writer_.String(*appVersion);
    }
    writer_.Key(kModulesKey);
    writer_.BeginObject();
}

bool SaveDocumentWriter::HasModule(std::string_view moduleName) const {
    return std::find(moduleNames_.begin(), moduleNames_.end(), moduleName) != moduleNames_.end();
}

ModuleWriteResult SaveDocumentWriter::WriteModule(const ISaveModuleBinding& binding) {
    moduleNames_.push_back(binding.ModuleName());
    writer_.Key(binding.ModuleName());
    return binding.WriteText(writer_);
}

void SaveDocumentWriter::WriteModule(std::string_view moduleName, const JsonValue& module) {
    moduleNames_.emplace_back(moduleName);
    writer_.Key(moduleName);
    writer_.Value(module);
}

std::string SaveDocumentWriter::Finish() {
    // Closes the modules object first, then the root.
    writer_.EndObject();
    writer_.EndObject();
    return writer_.Take();
}

}  // namespace Tolmek::SaveSystem::Json
