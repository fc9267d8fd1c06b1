#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "game/save/json/save_json_value.hpp"

namespace Tolmek::SaveSystem::Json {

// The save document: its format version, the application version that last wrote it to the
// device, and per module name an object from field name to a JSON value that stays unconverted
// until the module applies it. `modules` is always a JSON object whose values are objects or
// null.
class SaveRoot {
  public:
    static constexpr int32_t CurrentSaveVersion = 4;
    // A document converted from the old binary format.
    static constexpr int32_t LegacySaveVersion = 0;

    SaveRoot() : SaveRoot(CurrentSaveVersion) {}
    explicit SaveRoot(int32_t version) : saveVersion(version) {}

    int32_t saveVersion;
    std::optional<std::string> appVersion;
    JsonValue modules = JsonValue::object();

    // The module's field object, or null when the module is missing or its value is null.
    const JsonValue* TryGetModule(std::string_view moduleName) const;
    JsonValue* TryGetModule(std::string_view moduleName);
    // The module's field object; a missing or null module is replaced by an empty object.
    JsonValue& GetOrCreateModule(std::string_view moduleName);
};

}  // namespace Tolmek::SaveSystem::Json
