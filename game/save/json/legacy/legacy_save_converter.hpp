#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/save/json/legacy/nrbf_stream.hpp"
#include "game/save/json/save_root.hpp"

namespace Tolmek::SaveSystem::Json {

// Turns the decoded graph of an old binary save into a save document of version 0, ready for the
// migrations. The root must be a map from module name to a map from field name to value; module
// entries whose map is null are left out and a later field of the same name replaces an earlier
// one. Field values become JSON by the document's rules under the legacy import settings:
// primitives and strings, enumerations as integers, lists and arrays as arrays, maps as objects
// (enumeration keys by member name), and the saved records, which are accepted by class name only
// from the fixed set the game saves. Nothing named by the stream is ever instantiated.
class LegacySaveConverter {
  public:
    // None when the root is not of the module map's shape; throws LegacySaveFormatException for a
    // value the converter does not accept (an unknown class, a broken list or map, a reference to
    // a missing object, a cycle, or output beyond the size limit).
    static std::optional<SaveRoot> ConvertLegacyData(const Nrbf::Graph& graph);

    // Parses the stream and converts it.
    static std::optional<SaveRoot> ConvertStream(std::span<const uint8_t> bytes);

    // The largest number of JSON values one conversion produces.
    static constexpr size_t kMaxOutputValues = 1u << 17;
    // The most string bytes one conversion produces (shared strings count at each use).
    static constexpr size_t kMaxOutputTextBytes = 64u << 20;
};

// A saved record type the converter accepts, found by its class name (namespaces, and the nesting
// marker "+", are ignored: "Game.HolesManager+StorageRes" is "HolesManager.StorageRes"). The
// function turns the record's members, already converted to a JSON object, into the record's
// JSON under the legacy import settings.
using LegacyRecordConversion = JsonValue (*)(const JsonValue& members);
LegacyRecordConversion FindLegacyRecordConversion(std::string_view className);
// The member name of an enumeration value used as a map key, for the enumerations the game keys
// maps by; none for other enumerations or undefined values.
std::optional<std::string> LegacyEnumKeyName(std::string_view enumClassName, int64_t value);

}  // namespace Tolmek::SaveSystem::Json
