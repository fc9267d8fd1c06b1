#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Tolmek::SaveSystem::Json {

// A parsed JSON value that keeps the order of object keys.
using JsonValue = nlohmann::ordered_json;

// How values are converted. The legacy import settings also write record members that current
// documents leave out (the obsolete members of old records).
struct SaveJsonSettings {
    bool importLegacyFields = false;
};

// Deepest nesting of arrays and objects accepted when reading text.
inline constexpr int kMaxJsonDepth = 64;

// Parses one JSON document in time linear in its length; anything after it, invalid UTF-8,
// nesting deeper than kMaxJsonDepth and more than kMaxJsonMembers keys and array members
// (save_json_reader.hpp) are errors. Throws SaveJsonReaderException.
JsonValue ParseJsonText(std::string_view text);

// Conversions between JSON values and numbers, booleans and strings. Floating-point values are
// written in the shortest form that reads back to the same value of their own width; NaN and the
// infinities become the strings "NaN", "Infinity" and "-Infinity". Readers throw
// SaveJsonException naming the target type.
JsonValue FloatToJson(float value);
JsonValue DoubleToJson(double value);
float JsonToFloat(const JsonValue& value);
double JsonToDouble(const JsonValue& value);
// Integers (and floating-point numbers without a fraction) within [min, max].
int64_t JsonToInteger(const JsonValue& value, int64_t min, int64_t max, std::string_view typeName);
uint64_t JsonToUnsigned(const JsonValue& value, uint64_t max, std::string_view typeName);
bool JsonToBool(const JsonValue& value);
std::string JsonToString(const JsonValue& value);

// "NaN", "Infinity" or "-Infinity" for those values; none for a finite value.
std::optional<std::string_view> SpecialFloatText(double value);
// The double that FloatToJson writes for a finite float: the one nearest to its shortest text.
double FloatJsonNumber(float value);

// The shortest text that reads back to the same value ("1", "0.2", "1e+20").
std::string ShortestFloatText(float value);
std::string ShortestDoubleText(double value);

// Throws SaveJsonException with "Error converting value <value> to type '<typeName>'.".
[[noreturn]] void ThrowConversionError(const JsonValue& value, std::string_view typeName);
// Throws SaveJsonException when `text` is not valid UTF-8.
void RequireValidUtf8(std::string_view text);

}  // namespace Tolmek::SaveSystem::Json
