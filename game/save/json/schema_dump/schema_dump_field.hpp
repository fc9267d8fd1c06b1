#pragma once

#include <functional>
#include <string>

#include "game/save/json/save_type_info.hpp"

namespace Tolmek::SaveSystem::Json {

// One saved field as the schema dump shows it: its name, its type and a reader of its current
// value's description (which may throw; the dump then notes the failure).
struct SchemaDumpField {
    std::string name;
    SaveTypeInfoFn type = nullptr;
    std::function<std::string()> describeValue;
};

}  // namespace Tolmek::SaveSystem::Json
