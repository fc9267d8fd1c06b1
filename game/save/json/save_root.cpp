/*
 * Finds and creates the per-module objects of a save document, treating a value that is not an
 * object as a missing module.
 */
#include "game/save/json/save_root.hpp"

namespace Tolmek::SaveSystem::Json {

const JsonValue* SaveRoot::TryGetModule(std::string_view moduleName) const {
    if (!modules.is_object()) return nullptr;
    auto it = modules.find(moduleName);
    if (it == modules.end() || !it->is_object()) return nullptr;
    return &*it;
}

JsonValue* SaveRoot::TryGetModule(std::string_view moduleName) {
    // Casting const away is valid because this overload runs on a non-const root, so the object
    // found is not const either.
    return const_cast<JsonValue*>(std::as_const(*this).TryGetModule(moduleName));
}

JsonValue& SaveRoot::GetOrCreateModule(std::string_view moduleName) {
    if (!modules.is_object()) modules = JsonValue::object();
    JsonValue& module = modules[std::string(moduleName)];
    if (!module.is_object()) module = JsonValue::object();
    return module;
}

}  // namespace Tolmek::SaveSystem::Json
