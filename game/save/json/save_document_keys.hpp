#pragma once

#include <string_view>

namespace Tolmek::SaveSystem::Json {

// The members of a save document, in the order they are written.
inline constexpr std::string_view kSaveVersionKey = "saveVersion";
inline constexpr std::string_view kAppVersionKey = "appVersion";
inline constexpr std::string_view kModulesKey = "modules";

}  // namespace Tolmek::SaveSystem::Json
