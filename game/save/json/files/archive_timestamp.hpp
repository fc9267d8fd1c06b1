#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Tolmek::SaveSystem::Json {

// A UTC time as "yyyyMMdd-HHmmss" (15 characters), the name of a recovery archive.
std::string FormatArchiveTimestamp(std::chrono::system_clock::time_point utc);
// Parses exactly "yyyyMMdd-HHmmss" (digits only, a valid calendar date and time) as UTC, to the
// second: every year from 0000 to 9999 is representable.
std::optional<std::chrono::sys_seconds> ParseArchiveTimestamp(std::string_view text);

// Local-time texts: "yyyyMMdd_HHmmss" and "yyyy-MM-dd HH:mm:ss".
std::string FormatLocalFileTimestamp(std::chrono::system_clock::time_point time);
std::string FormatLocalDisplayTimestamp(std::chrono::system_clock::time_point time);

}  // namespace Tolmek::SaveSystem::Json
