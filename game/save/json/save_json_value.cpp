/*
 * Converts JSON values to and from C++ numbers, booleans and strings, and produces the shortest
 * decimal text of floating-point values. Non-finite numbers travel as three fixed strings, shared
 * by the writing and the reading side. The readers accept a matching JSON type and range, and let
 * everything else fall through to ThrowConversionError, which quotes a shortened dump of the
 * value.
 */
#include "game/save/json/save_json_value.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/utf8.hpp"
#include "game/save/json/save_exceptions.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kPositiveInfinity = "Infinity";
constexpr std::string_view kNegativeInfinity = "-Infinity";

std::string ShortText(const JsonValue& value) {
    // The replace handler keeps a string with invalid UTF-8 from throwing a second exception while
    // the message is being built.
    std::string text = value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
    // 61 bytes and three dots make 64, so a cut text is as long as the longest uncut one.
    if (text.size() > 64) text = text.substr(0, 61) + "...";
    return text;
}

template <class F>
std::string ShortestText(F value) {
    // Ample room: the shortest form of a double takes at most 24 characters, so the result's error
    // code is not looked at.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// The match is exact and case-sensitive. Any other string throws, including one that spells a
// number, such as "1.5".
template <class F>
F SpecialFloat(const JsonValue& value, std::string_view typeName) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == kNaN) return std::numeric_limits<F>::quiet_NaN();
    if (text == kPositiveInfinity) return std::numeric_limits<F>::infinity();
    if (text == kNegativeInfinity) return -std::numeric_limits<F>::infinity();
    ThrowConversionError(value, typeName);
}

}  // namespace

void ThrowConversionError(const JsonValue& value, std::string_view typeName) {
    throw SaveJsonException("Error converting value " + ShortText(value) + " to type '" +
                            std::string(typeName) + "'.");
}

void RequireValidUtf8(std::string_view text) {
    if (!eng::utf8::IsValid(text)) {
        throw SaveJsonException("The string is not valid UTF-8 text.");
    }
}

std::string ShortestFloatText(float value) {
    return ShortestText(value);
}

std::string ShortestDoubleText(double value) {
    return ShortestText(value);
}

std::optional<std::string_view> SpecialFloatText(double value) {
    if (std::isnan(value)) return kNaN;
    if (std::isinf(value)) return value > 0 ? kPositiveInfinity : kNegativeInfinity;
    return std::nullopt;
}

double FloatJsonNumber(float value) {
    // The double nearest to the float's shortest decimal text prints as that same text.
    char buffer[64];
    // Widening 0.2f directly gives 0.20000000298023224, which would print with all those digits.
    // Going through the text "0.2" gives the double 0.2 instead.
    auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    double number = 0;
    std::from_chars(buffer, written.ptr, number);
    return number;
}

JsonValue FloatToJson(float value) {
    if (auto special = SpecialFloatText(value)) return std::string(*special);
    return FloatJsonNumber(value);
}

JsonValue DoubleToJson(double value) {
    if (auto special = SpecialFloatText(value)) return std::string(*special);
    return value;
}

float JsonToFloat(const JsonValue& value) {
    if (value.is_number()) return static_cast<float>(value.get<double>());
    if (value.is_string()) return SpecialFloat<float>(value, "System.Single");
    ThrowConversionError(value, "System.Single");
}

double JsonToDouble(const JsonValue& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return SpecialFloat<double>(value, "System.Double");
    ThrowConversionError(value, "System.Double");
}

int64_t JsonToInteger(const JsonValue& value, int64_t min, int64_t max, std::string_view typeName) {
    // Must be tested first: is_number_integer is also true for unsigned values, and reading one
    // above the int64 maximum as int64_t would turn it negative.
    if (value.is_number_unsigned()) {
        uint64_t u = value.get<uint64_t>();
        // Without the test for a negative max, the cast would turn it into a huge limit.
        if (max >= 0 && u <= static_cast<uint64_t>(max)) return static_cast<int64_t>(u);
    } else if (value.is_number_integer()) {
        int64_t i = value.get<int64_t>();
        if (i >= min && i <= max) return i;
    } else if (value.is_number_float()) {
        // With max 255, 255.0 is below 256 and passes, while 256.0 fails and 254.5 is stopped by
        // the trunc test. For the int64 maximum the cast already rounds to 2^63 and adding 1.0
        // changes nothing, so 2^63 itself is refused before the cast back could overflow.
        double d = value.get<double>();
        // Bounds as doubles: max of int64 is not exactly representable, so compare with < 2^63.
        if (std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(min) &&
            d < static_cast<double>(max) + 1.0) {
            return static_cast<int64_t>(d);
        }
    }
    ThrowConversionError(value, typeName);
}

uint64_t JsonToUnsigned(const JsonValue& value, uint64_t max, std::string_view typeName) {
    if (value.is_number_unsigned()) {
        uint64_t u = value.get<uint64_t>();
        if (u <= max) return u;
    } else if (value.is_number_integer()) {
        // The sign is tested before the cast, which would turn -1 into the largest uint64.
        int64_t i = value.get<int64_t>();
        if (i >= 0 && static_cast<uint64_t>(i) <= max) return static_cast<uint64_t>(i);
    } else if (value.is_number_float()) {
        // For the uint64 maximum the upper bound rounds to 2^64, which is excluded.
        double d = value.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && d >= 0 &&
            d < static_cast<double>(max) + 1.0) {
            return static_cast<uint64_t>(d);
        }
    }
    ThrowConversionError(value, typeName);
}

// No coercion: the number 1 and the string "true" both throw.
bool JsonToBool(const JsonValue& value) {
    if (value.is_boolean()) return value.get<bool>();
    ThrowConversionError(value, "System.Boolean");
}

std::string JsonToString(const JsonValue& value) {
    if (value.is_string()) return value.get<std::string>();
    ThrowConversionError(value, "System.String");
}

}  // namespace Tolmek::SaveSystem::Json
